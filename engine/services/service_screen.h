#pragma once

// The cards that the local services put on screen: banners, full-screen ads and the consent
// dialog. A card is a rounded panel with a title, a line of text and buttons; a modal card covers
// the screen and takes every pointer tap while it is up. Cards are laid out in 0..1 of the
// window from its top left, so they work the same without a window.

#include "engine/core/math.h"

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
class RenderSystem;
class Screen;
class Window;

struct CardRect
{
    float X = 0.0f; // 0..1 of the window, from its top left
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;

    bool Contains(const Vec2& a_point) const
    {
        return a_point.x >= X && a_point.x <= X + Width && a_point.y >= Y && a_point.y <= Y + Height;
    }
};

struct CardButton
{
    std::string Name; // the object name a script taps it by: "Close", "Accept"...
    std::string Label;
    CardRect Rect;
    std::function<void()> OnTap;
};

struct Card
{
    std::string Title;
    std::string Text;
    CardRect Rect;
    bool Modal = false;
    Vec4 Color{0.16f, 0.18f, 0.26f, 0.96f}; // sRGB with alpha
    std::vector<CardButton> Buttons;
};

class ServiceScreen
{
public:
    ServiceScreen() = default;
    ~ServiceScreen();
    ServiceScreen(const ServiceScreen&) = delete;
    ServiceScreen& operator=(const ServiceScreen&) = delete;

    // Returns an id; later cards lie above earlier ones, and modal cards above the rest.
    int Add(Card a_card);
    void Remove(int a_id);
    bool Has(int a_id) const;
    const Card* Find(int a_id) const;
    bool HasModal() const;
    int Count() const { return static_cast<int>(m_cards.size()); }

    // A pointer tap at a_position (0..1 from the top left). True when a card took it: a button
    // was hit, or a modal card is up.
    bool Tap(const Vec2& a_position);
    // Taps the uppermost visible button of that name; false when there is none (or a modal card
    // above it hides it).
    bool TapButton(std::string_view a_name);
    // Names of the buttons that a tap can reach, uppermost first.
    std::vector<std::string> ButtonNames() const;

    void Draw(Screen& a_screen, const Vec2& a_size) const;
    // Draws above everything else and takes pointer taps from the window. Detach before either
    // goes away.
    void Attach(RenderSystem& a_renderSystem, Window& a_window);
    void Detach();

    // Full-screen and centred layouts for the services' cards.
    static CardRect FullScreen() { return CardRect{0.0f, 0.0f, 1.0f, 1.0f}; }
    static CardRect ButtonAt(int a_index, int a_count);

private:
    struct Entry
    {
        int Id = 0;
        Card Value;
    };
    // Runs a button's action after the card list has settled: the action may add or remove cards.
    void Press(const CardButton& a_button);
    static void DrawCard(Screen& a_screen, const Vec2& a_size, const Card& a_card);

    std::vector<Entry> m_cards; // bottom first
    int m_nextId = 1;
    RenderSystem* m_renderSystem = nullptr;
    Window* m_window = nullptr;
    int m_layer = 0;
    int m_subscription = 0;
};
} // namespace Engine
