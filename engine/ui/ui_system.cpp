/*
 * Turns window events into widget calls, widget state into input keys and axes, and the widget
 * tree into a drawn layer. Events wait in a queue until the input step, where RunInput passes them
 * to Handle one after another and then publishes what the touch controls hold. Drawing, hit
 * testing, publishing and button lookup all start from a fresh Layout, whose list runs from back
 * to front. A pressed widget is remembered per pointer in m_captured, which routes later moves and
 * the lift to it wherever the pointer goes.
 */
#include "engine/ui/ui_system.h"

#include "engine/render/render_system.h"
#include "engine/scene/object.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/touch_controls.h"
#include "engine/ui/ui_registry.h"

#include <algorithm>

namespace Engine
{
// Walks one canvas after another and appends to a shared list, so list order is drawing order. It
// is a friend of Widget because it writes the private rect and scale.
class UiLayout
{
public:
    UiLayout(std::vector<Widget*>& a_out) : m_out(a_out) {}

    void Canvas(Engine::Canvas& a_canvas, const Vec2& a_screen)
    {
        m_scale = a_canvas.ScaleFor(a_screen);
        m_screen = {0.0f, 0.0f, a_screen.x, a_screen.y};
        Visit(a_canvas.GetObject(), m_screen, true);
    }

private:
    // The root takes the whole screen even if it has a RectTransform of its own. Below it, an
    // object without a RectTransform passes its parent's rect on unchanged, so plain grouping
    // objects do not disturb the layout.
    void Visit(Object& a_object, const ScreenRect& a_parent, bool a_root)
    {
        ScreenRect rect = a_parent;
        if (a_root)
            rect = m_screen;
        else if (const RectTransform* layout = a_object.GetComponent<RectTransform>())
            rect = layout->Place(a_parent, m_scale);
        for (Component* component : a_object.Components())
        {
            auto* widget = dynamic_cast<Widget*>(component);
            // A disabled widget is left out and keeps its old rect, but the object's children are
            // still visited below.
            if (!widget || !widget->IsActiveAndEnabled())
                continue;
            widget->m_rect = rect;
            widget->m_scale = m_scale;
            // Pushed before the children are visited: HitAt reads the list backwards and relies on
            // children coming after their parent.
            m_out.push_back(widget);
        }
        for (Transform* child : a_object.GetTransform().Children())
        {
            Object& object = child->GetObject();
            // A canvas below another one is drawn as a canvas of its own.
            if (object.ActiveSelf() && !object.GetComponent<Engine::Canvas>())
                Visit(object, rect, false);
        }
    }

    std::vector<Widget*>& m_out;
    ScreenRect m_screen;
    float m_scale = 1.0f;
};

UiSystem::UiSystem(Runtime& a_runtime, InputState* a_input) : m_runtime(a_runtime), m_input(a_input)
{
    m_hook = m_runtime.AddHook(FramePhase::Input, [this] { RunInput(); });
}

// The hook, the subscription and the layer each hold a callback that captures this, so all of them
// must go before the object does.
UiSystem::~UiSystem()
{
    m_runtime.RemoveHook(m_hook);
    if (m_window)
        m_window->Unsubscribe(m_windowSubscription);
    if (m_render)
        m_render->RemoveScreenLayer(m_layer);
}

void UiSystem::Attach(Window& a_window)
{
    if (m_window)
        m_window->Unsubscribe(m_windowSubscription);
    m_window = &a_window;
    // The size is read here because a Resized event reports later changes, not the size at the
    // time of attaching.
    m_screen = {float(a_window.Width()), float(a_window.Height())};
    m_windowSubscription = a_window.Subscribe([this](const WindowEvent& a_event) { Post(a_event); });
}

void UiSystem::Attach(RenderSystem& a_render, int a_order)
{
    if (m_render)
        m_render->RemoveScreenLayer(m_layer);
    m_render = &a_render;
    // The layer's size replaces m_screen before drawing, so the layout fits the surface drawn to,
    // and later hit tests use the same size.
    m_layer = a_render.AddScreenLayer(a_order,
                                      [this](Screen& a_screen, const Vec2& a_size)
                                      {
                                          m_screen = a_size;
                                          Draw(a_screen);
                                      });
}

std::vector<Widget*> UiSystem::Layout()
{
    std::vector<Canvas*> canvases;
    for (const auto& [serial, canvas] : UiRegistry::Of(m_runtime.GetWorld()).Canvases)
        canvases.push_back(canvas);
    // The registry is ordered by creation serial and the sort is stable, so equal orders keep
    // creation order: serials 3, 7 and 9 with orders 1, 0 and 1 give 7, 3, 9.
    std::stable_sort(canvases.begin(), canvases.end(),
                     [](const Canvas* a_a, const Canvas* a_b) { return a_a->SortOrder < a_b->SortOrder; });
    std::vector<Widget*> widgets;
    UiLayout layout(widgets);
    for (Canvas* canvas : canvases)
        layout.Canvas(*canvas, m_screen);
    return widgets;
}

void UiSystem::Draw(Screen& a_screen)
{
    for (Widget* widget : Layout())
        widget->Draw(a_screen);
}

// Walks the layout from the top-most widget down and stops at the first one that catches the
// position. Climbing from there to the canvas finds the handler, which lets a label pass the press
// to the button above it.
UiSystem::Hit UiSystem::HitAt(const Vec2& a_position)
{
    const std::vector<Widget*> widgets = Layout();
    for (auto it = widgets.rbegin(); it != widgets.rend(); ++it)
    {
        Widget* caught = *it;
        if (!caught->CatchesPointer() || !Contains(caught->Rect(), a_position))
            continue;
        // The handler is the caught widget or the nearest one above it, up to its canvas.
        for (Transform* t = &caught->GetObject().GetTransform(); t; t = t->Parent())
        {
            // The climb ends at the nearest enabled handler even when it is not interactable. The
            // press is then swallowed instead of reaching a handler further up.
            for (Widget* widget : t->GetObject().GetComponents<Widget>())
                if (widget->HandlesPointer() && widget->IsActiveAndEnabled())
                    return {caught, widget->Interactable() ? widget : nullptr};
            // Tested after the object's own widgets, so a handler on the canvas object itself can
            // still be found.
            if (t->GetObject().GetComponent<Canvas>())
                break;
        }
        return {caught, nullptr};
    }
    return {};
}

Widget* UiSystem::HandlerAt(const Vec2& a_position) { return HitAt(a_position).Handler; }

void UiSystem::Handle(const WindowEvent& a_event)
{
    // Window positions are fractions of the screen: (0.5, 0.5) on 1920 by 1080 becomes (960, 540).
    const Vec2 position = a_event.Position * m_screen;
    PointerEvent pointer{a_event.Pointer, position, Vec2{0.0f}};
    // A pointer with no stored position keeps a zero delta, so its first event causes no jump.
    // With 100 stored and 130 now, the delta is 30.
    if (const auto last = m_lastPosition.find(a_event.Pointer); last != m_lastPosition.end())
        pointer.Delta = position - last->second;
    switch (a_event.Type)
    {
    case WindowEventType::Resized: m_screen = {float(a_event.Width), float(a_event.Height)}; break;
    case WindowEventType::PointerDown:
        m_lastPosition[a_event.Pointer] = position;
        pointer.Delta = Vec2{0.0f};
        PointerDown(pointer);
        break;
    case WindowEventType::PointerMove:
        m_lastPosition[a_event.Pointer] = position;
        PointerMove(pointer);
        break;
    case WindowEventType::PointerUp:
        m_lastPosition.erase(a_event.Pointer);
        PointerUp(pointer);
        break;
    case WindowEventType::FocusLost:
    {
        // Lifts that happen while the window is away are never reported: let go of everything.
        const auto captured = m_captured;
        // The loop below runs over a copy, so the map is already empty while the widgets respond.
        // It reads the last positions, which is why those are cleared after it.
        m_captured.clear();
        for (const auto& [id, widget] : captured)
            if (Widget* held = widget.Get())
                held->PointerUp({id, m_lastPosition[id], Vec2{0.0f}}, false);
        m_lastPosition.clear();
        SetHover(nullptr);
        break;
    }
    case WindowEventType::KeyDown:
        if (InputField* field = UiRegistry::Of(m_runtime.GetWorld()).Focused.Get())
            field->KeyDown(a_event.Key);
        break;
    case WindowEventType::Text:
        if (InputField* field = UiRegistry::Of(m_runtime.GetWorld()).Focused.Get())
            field->Type(a_event.Text);
        break;
    default: break;
    }
}

// Ends editing in the focused field unless the press lands on that field, then offers the press to
// the handler. The pointer is captured only if the widget accepts it.
void UiSystem::PointerDown(const PointerEvent& a_event)
{
    // A pointer that went down twice without a lift lets go of what it held.
    if (m_captured.contains(a_event.Pointer))
        PointerUp(a_event);
    const Hit hit = HitAt(a_event.Position);
    if (InputField* field = UiRegistry::Of(m_runtime.GetWorld()).Focused.Get(); field && hit.Handler != field)
        field->EndEdit();
    if (hit.Handler && hit.Handler->PointerDown(a_event))
        m_captured[a_event.Pointer] = hit.Handler;
    // Hover means the mouse is over a widget with no button held, so a mouse press ends it.
    if (a_event.Pointer == 0)
        SetHover(nullptr);
}

void UiSystem::PointerMove(const PointerEvent& a_event)
{
    const auto captured = m_captured.find(a_event.Pointer);
    if (captured != m_captured.end())
    {
        // A holder that has gone or been disabled loses the pointer without a PointerUp call, and
        // this move goes to no other widget.
        if (Widget* widget = captured->second.Get(); widget && widget->IsActiveAndEnabled())
            widget->PointerMove(a_event);
        else
            m_captured.erase(captured);
    }
    else if (a_event.Pointer == 0)
        SetHover(HitAt(a_event.Position).Handler);
}

void UiSystem::PointerUp(const PointerEvent& a_event)
{
    const auto captured = m_captured.find(a_event.Pointer);
    if (captured == m_captured.end())
        return;
    Widget* widget = captured->second.Get();
    // Released before the widget is told, so the pointer no longer counts as held while the widget
    // responds.
    m_captured.erase(captured);
    // Handlers are compared, not caught widgets, so lifting over a button's label still counts as
    // over the button.
    if (widget && widget->IsActiveAndEnabled())
        widget->PointerUp(a_event, HitAt(a_event.Position).Handler == widget);
}

void UiSystem::SetHover(Widget* a_widget)
{
    // Covers null on both sides too, so clearing an empty hover does nothing, and a widget is not
    // told twice that the mouse is over it.
    if (m_hover.Get() == a_widget)
        return;
    if (Widget* previous = m_hover.Get())
        previous->Hover(false);
    m_hover = a_widget;
    if (a_widget)
        a_widget->Hover(true);
}

namespace
{
// Partial overlap is enough, but touching an edge is not: at X = -50 a width of 50 ends at 0 and
// is off screen, while 51 is on.
bool OnScreen(const Widget& a_widget, const Vec2& a_screen)
{
    const ScreenRect& rect = a_widget.Rect();
    return rect.Width > 0.0f && rect.Height > 0.0f && rect.X < a_screen.x && rect.Y < a_screen.y &&
           rect.X + rect.Width > 0.0f && rect.Y + rect.Height > 0.0f;
}

bool IsButton(const Widget& a_widget)
{
    return dynamic_cast<const Button*>(&a_widget) || dynamic_cast<const TouchButton*>(&a_widget);
}
} // namespace

std::vector<std::string> UiSystem::VisibleButtons()
{
    std::vector<std::string> names;
    for (Widget* widget : Layout())
        if (IsButton(*widget) && widget->Interactable() && OnScreen(*widget, m_screen))
            names.push_back(widget->Name());
    return names;
}

bool UiSystem::TapButton(std::string_view a_name)
{
    for (Widget* widget : Layout())
    {
        if (widget->Name() != a_name || !IsButton(*widget) || !widget->Interactable() || !OnScreen(*widget, m_screen))
            continue;
        // The button's own answer is passed on, so a matching button ends the search whatever
        // Click returns.
        if (auto* button = dynamic_cast<Button*>(widget))
            return button->Click();
        // IsButton accepted the widget and it is not a Button, so it must be a TouchButton and the
        // static cast holds.
        static_cast<TouchButton*>(widget)->Tap();
        // Feeds the key in at once instead of waiting for the next input step.
        Publish();
        return true;
    }
    return false;
}

void UiSystem::RunInput()
{
    // The queue is moved out first, so events posted while these are handled wait for the next
    // input step and cannot disturb the loop.
    const auto queue = std::move(m_queue);
    m_queue.clear();
    for (const WindowEvent& event : queue)
        Handle(event);
    Publish();
}

// Gathers the wanted state of all controls first, then sends the input the differences in keys and
// the current axis values. Collecting keys in a set keeps a key down while any of several buttons
// sharing it is held.
void UiSystem::Publish()
{
    std::set<KeyCode> keys;
    std::map<std::string, float> axes;
    for (Widget* widget : Layout())
    {
        if (auto* stick = dynamic_cast<TouchStick*>(widget))
        {
            const Vec2 value = stick->Value();
            // Sticks assign their value, so of two sticks on one axis the later in drawing order
            // wins.
            axes[stick->HorizontalAxis] = value.x;
            axes[stick->VerticalAxis] = value.y;
        }
        else if (auto* button = dynamic_cast<TouchButton*>(widget))
        {
            if (button->Held())
                keys.insert(button->Key);
        }
        else if (auto* area = dynamic_cast<TouchDragArea*>(widget))
        {
            const Vec2 movement = area->TakeMovement();
            // Areas add to the axis, which starts at zero: movements of 3 and 4 on a shared axis
            // give 7.
            axes[area->HorizontalAxis] += movement.x;
            axes[area->VerticalAxis] += movement.y;
        }
    }
    // Checked after the loop, so drag areas are emptied even without an input and do not pile up
    // movement for later.
    if (!m_input)
        return;
    // With A and B down before and B and C wanted now, A is released, C is pressed and B is not
    // sent again.
    for (const KeyCode key : m_keysDown)
        if (!keys.contains(key))
            m_input->SetKey(key, false);
    for (const KeyCode key : keys)
        if (!m_keysDown.contains(key))
            m_input->SetKey(key, true);
    m_keysDown = std::move(keys);
    // Axes of controls that went away fall back to zero once.
    for (const std::string& name : m_axesSet)
        if (!axes.contains(name))
            m_input->SetAxis(name, 0.0f);
    // Rebuilt from this publish alone, so an axis that has just been zeroed is forgotten and left
    // to other writers.
    m_axesSet.clear();
    for (const auto& [name, value] : axes)
    {
        m_input->SetAxis(name, value);
        m_axesSet.insert(name);
    }
}
} // namespace Engine
