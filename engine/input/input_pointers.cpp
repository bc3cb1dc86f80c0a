/*
 * Turns queued touch and mouse events into a pointer list that stays fixed for the frame.
 * AdvancePointers drops pointers lifted last frame, ages the rest to Held, applies the queue
 * through ApplyPointerEvents, then derives pixels, deltas and the primary pointer. The primary is
 * kept as an id and looked up on each query, since elements of m_pointers move when the list
 * changes.
 */
#include "engine/input/input_state.h"

#include <algorithm>
#include <set>

namespace Engine
{
const Pointer* InputState::FindPointer(std::int64_t a_id) const
{
    const auto found = std::find_if(m_pointers.begin(), m_pointers.end(),
                                    [a_id](const Pointer& a_pointer) { return a_pointer.Id == a_id; });
    return found == m_pointers.end() ? nullptr : &*found;
}

const Pointer* InputState::Primary() const { return m_primary ? FindPointer(*m_primary) : nullptr; }

bool InputState::PrimaryWentDown() const
{
    const Pointer* primary = Primary();
    return primary && primary->Phase == PointerPhase::Down;
}

bool InputState::PrimaryHeld() const
{
    const Pointer* primary = Primary();
    // Down counts as held too, so on the press frame both PrimaryWentDown and PrimaryHeld are
    // true.
    return primary && primary->Phase != PointerPhase::Up;
}

bool InputState::PrimaryWentUp() const
{
    const Pointer* primary = Primary();
    return primary && primary->Phase == PointerPhase::Up;
}

void InputState::AdvancePointers()
{
    std::erase_if(m_pointers, [](const Pointer& a_pointer) { return a_pointer.Phase == PointerPhase::Up; });
    // Must come before the new events: a finger that reuses the id of the lifted primary has to be
    // chosen afresh below.
    if (m_primary && !FindPointer(*m_primary))
        m_primary.reset();

    // Matched by index after the events are applied, which works because ApplyPointerEvents
    // appends pointers but never removes or reorders them.
    std::vector<Vec2> previous;
    previous.reserve(m_pointers.size());
    for (Pointer& pointer : m_pointers)
    {
        previous.push_back(pointer.Pixels);
        pointer.Phase = PointerPhase::Held;
    }
    const std::size_t carried = m_pointers.size();

    ApplyPointerEvents();

    for (std::size_t i = 0; i < m_pointers.size(); ++i)
    {
        Pointer& pointer = m_pointers[i];
        pointer.Pixels = pointer.Position * m_screenSize;
        // A pointer new this frame has no earlier place, so it starts with no movement. At width
        // 1280, going from 0.5 to 0.6 gives 768 - 640 = 128 pixels.
        pointer.Delta = i < carried ? pointer.Pixels - previous[i] : Vec2(0.0f);
        if (pointer.Phase == PointerPhase::Held && pointer.Delta != Vec2(0.0f))
            pointer.Phase = PointerPhase::Moved;
    }
    // Only a pointer that went down this frame qualifies, so a second finger already resting on
    // the screen does not take over when the primary lifts.
    if (!m_primary)
        for (const Pointer& pointer : m_pointers)
            if (pointer.Phase == PointerPhase::Down)
            {
                m_primary = pointer.Id;
                break;
            }
}

// Takes in the events fed since the last frame, in order. A pointer shows one edge (Down or Up) a
// frame: an event that would make a second one waits for the next frame, and so does every later
// event of that pointer, so that none is lost or reordered.
void InputState::ApplyPointerEvents()
{
    std::vector<PointerEvent> waiting;
    std::set<std::int64_t> edged;
    std::set<std::int64_t> held;
    for (const PointerEvent& event : m_pointerEvents)
    {
        if (held.contains(event.Id))
        {
            waiting.push_back(event);
            continue;
        }
        const auto found = std::find_if(m_pointers.begin(), m_pointers.end(),
                                        [&event](const Pointer& a_pointer) { return a_pointer.Id == event.Id; });
        Pointer* pointer = found == m_pointers.end() ? nullptr : &*found;
        // With Down, Up, Down queued for one new id, the first frame takes the Down, the second
        // the Up and the third the last Down. A repeated Down while the phase is still Down is no
        // edge and only moves the pointer.
        const bool secondEdge =
            edged.contains(event.Id) && event.Kind != PointerEventKind::Move &&
            !(pointer && event.Kind == PointerEventKind::Down && pointer->Phase == PointerPhase::Down);
        if (secondEdge)
        {
            held.insert(event.Id);
            waiting.push_back(event);
            continue;
        }
        switch (event.Kind)
        {
        case PointerEventKind::Down:
            if (!pointer)
            {
                m_pointers.push_back({.Id = event.Id, .Position = event.Position, .Phase = PointerPhase::Down});
                edged.insert(event.Id);
            }
            else if (pointer->Phase != PointerPhase::Up)
                pointer->Position = event.Position; // a repeated down moves it
            break;
        case PointerEventKind::Move:
            if (pointer && pointer->Phase != PointerPhase::Up)
                pointer->Position = event.Position;
            break;
        case PointerEventKind::Up:
            if (pointer)
            {
                pointer->Position = event.Position;
                pointer->Phase = PointerPhase::Up;
                edged.insert(event.Id);
            }
            break;
        }
    }
    // Events fed later are appended behind these, which keeps each pointer's order.
    m_pointerEvents = std::move(waiting);
}
} // namespace Engine
