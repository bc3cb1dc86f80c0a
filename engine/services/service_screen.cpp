#include "engine/services/service_screen.h"

#include "engine/render/render_system.h"
#include "engine/render/window.h"

#include <algorithm>

namespace Engine
{
namespace
{
constexpr int k_layerOrder = 1000; // above the game's own screens
const Vec4 k_backdrop{0.0f, 0.0f, 0.0f, 0.6f};
const Vec4 k_buttonColor{0.93f, 0.55f, 0.16f, 1.0f};
const Vec4 k_textColor{1.0f, 1.0f, 1.0f, 1.0f};

ScreenRect Pixels(const CardRect& a_rect, const Vec2& a_size)
{
    return ScreenRect{a_rect.X * a_size.x, a_rect.Y * a_size.y, a_rect.Width * a_size.x, a_rect.Height * a_size.y};
}
} // namespace

ServiceScreen::~ServiceScreen() { Detach(); }

int ServiceScreen::Add(Card a_card)
{
    const int id = m_nextId++;
    m_cards.push_back(Entry{id, std::move(a_card)});
    return id;
}

void ServiceScreen::Remove(int a_id)
{
    std::erase_if(m_cards, [a_id](const Entry& a_entry) { return a_entry.Id == a_id; });
}

bool ServiceScreen::Has(int a_id) const { return Find(a_id) != nullptr; }

const Card* ServiceScreen::Find(int a_id) const
{
    for (const Entry& entry : m_cards)
        if (entry.Id == a_id)
            return &entry.Value;
    return nullptr;
}

bool ServiceScreen::HasModal() const
{
    return std::any_of(m_cards.begin(), m_cards.end(), [](const Entry& a_entry) { return a_entry.Value.Modal; });
}

void ServiceScreen::Press(const CardButton& a_button)
{
    const std::function<void()> action = a_button.OnTap; // the card may go away while it runs
    if (action)
        action();
}

bool ServiceScreen::Tap(const Vec2& a_position)
{
    for (auto card = m_cards.rbegin(); card != m_cards.rend(); ++card)
    {
        const Card& value = card->Value;
        for (const CardButton& button : value.Buttons)
            if (button.Rect.Contains(a_position))
            {
                Press(button);
                return true;
            }
        if (value.Modal)
            return true;
    }
    return false;
}

bool ServiceScreen::TapButton(std::string_view a_name)
{
    for (auto card = m_cards.rbegin(); card != m_cards.rend(); ++card)
    {
        for (const CardButton& button : card->Value.Buttons)
            if (button.Name == a_name)
            {
                Press(button);
                return true;
            }
        if (card->Value.Modal)
            return false;
    }
    return false;
}

std::vector<std::string> ServiceScreen::ButtonNames() const
{
    std::vector<std::string> names;
    for (auto card = m_cards.rbegin(); card != m_cards.rend(); ++card)
    {
        for (const CardButton& button : card->Value.Buttons)
            names.push_back(button.Name);
        if (card->Value.Modal)
            break;
    }
    return names;
}

CardRect ServiceScreen::ButtonAt(int a_index, int a_count)
{
    constexpr float width = 0.2f;
    constexpr float gap = 0.04f;
    const float total = static_cast<float>(a_count) * width + static_cast<float>(a_count - 1) * gap;
    return CardRect{0.5f - total * 0.5f + static_cast<float>(a_index) * (width + gap), 0.72f, width, 0.1f};
}

void ServiceScreen::Draw(Screen& a_screen, const Vec2& a_size) const
{
    // Banners first, then the modal cards above them, each kind in the order added.
    for (const bool modal : {false, true})
        for (const Entry& entry : m_cards)
            if (entry.Value.Modal == modal)
                DrawCard(a_screen, a_size, entry.Value);
}

void ServiceScreen::DrawCard(Screen& a_screen, const Vec2& a_size, const Card& a_card)
{
    const float unit = std::min(a_size.x, a_size.y);
    const ScreenRect rect = Pixels(a_card.Rect, a_size);
    if (a_card.Modal)
    {
        a_screen.FillRect(ScreenRect{0.0f, 0.0f, a_size.x, a_size.y}, k_backdrop);
        const ScreenRect panel{rect.X + rect.Width * 0.1f, rect.Y + rect.Height * 0.1f, rect.Width * 0.8f,
                               rect.Height * 0.8f};
        a_screen.FillRoundedRect(panel, unit * 0.03f, a_card.Color);
    }
    else
        a_screen.FillRoundedRect(rect, unit * 0.01f, a_card.Color, 2.0f, k_buttonColor);

    const Vec2 centre{rect.X + rect.Width * 0.5f, rect.Y + rect.Height * (a_card.Modal ? 0.3f : 0.35f)};
    TextStyle title{.Size = unit * (a_card.Modal ? 0.07f : 0.035f),
                    .Color = k_textColor,
                    .Bold = true,
                    .Horizontal = TextAlign::Centre,
                    .Vertical = TextAlign::Centre};
    a_screen.Text(a_card.Title, centre, title);
    if (!a_card.Text.empty())
    {
        TextStyle text = title;
        text.Size = unit * (a_card.Modal ? 0.035f : 0.022f);
        text.Bold = false;
        text.WrapWidth = rect.Width * 0.7f;
        a_screen.Text(a_card.Text, centre + Vec2{0.0f, title.Size * 1.2f}, text);
    }
    for (const CardButton& button : a_card.Buttons)
    {
        const ScreenRect area = Pixels(button.Rect, a_size);
        a_screen.FillRoundedRect(area, area.Height * 0.3f, k_buttonColor);
        TextStyle label{.Size = area.Height * 0.45f,
                        .Color = k_textColor,
                        .Bold = true,
                        .Horizontal = TextAlign::Centre,
                        .Vertical = TextAlign::Centre};
        a_screen.Text(button.Label, Vec2{area.X + area.Width * 0.5f, area.Y + area.Height * 0.5f}, label);
    }
}

void ServiceScreen::Attach(RenderSystem& a_renderSystem, Window& a_window)
{
    Detach();
    m_renderSystem = &a_renderSystem;
    m_window = &a_window;
    m_layer = a_renderSystem.AddScreenLayer(k_layerOrder,
                                            [this](Screen& a_screen, const Vec2& a_size) { Draw(a_screen, a_size); });
    m_subscription = a_window.Subscribe(
        [this](const WindowEvent& a_event)
        {
            if (a_event.Type == WindowEventType::PointerUp)
                Tap(a_event.Position);
        });
}

void ServiceScreen::Detach()
{
    if (m_renderSystem)
        m_renderSystem->RemoveScreenLayer(m_layer);
    if (m_window)
        m_window->Unsubscribe(m_subscription);
    m_renderSystem = nullptr;
    m_window = nullptr;
}
} // namespace Engine
