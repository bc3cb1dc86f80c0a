#pragma once

// The cards that the local services put on screen: banners, full-screen ads and the consent
// dialog, built from the screen widgets. Each card is a canvas of its own above the game's
// screens, kept across scene loads; its buttons are objects named as scripts tap them ("Close",
// "Reward", "Accept", "Decline"). A modal card lays a backdrop over the whole screen that takes
// every pointer while it is up. Cards are laid out in 0..1 of the screen from its top left.

#include "engine/core/lifetime.h"
#include "engine/core/math.h"
#include "engine/scene/ref.h"

#include <functional>
#include <string>
#include <vector>

namespace Engine
{
class Object;
class World;

struct CardRect
{
    float X = 0.0f; // 0..1 of the screen, from its top left
    float Y = 0.0f;
    float Width = 0.0f;
    float Height = 0.0f;
};

struct CardButton
{
    std::string Name; // the button object's name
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
    Vec4 Color{0.16f, 0.18f, 0.26f, 1.0f}; // sRGB with alpha; opaque, so that nothing behind shows through
    std::vector<CardButton> Buttons;
};

class ServiceScreen
{
public:
    static constexpr int k_sortOrder = 1000; // above the game's canvases; modal cards above banners

    explicit ServiceScreen(World& a_world) : m_world(a_world) {}
    // Takes the cards off screen.
    ~ServiceScreen();
    ServiceScreen(const ServiceScreen&) = delete;
    ServiceScreen& operator=(const ServiceScreen&) = delete;

    // Returns an id; later cards lie above earlier ones of their kind.
    int Add(const Card& a_card);
    // The card leaves the screen at once (its objects go at the end of the frame).
    void Remove(int a_id);
    bool Has(int a_id) const;
    bool HasModal() const;
    int Count() const { return static_cast<int>(m_cards.size()); }
    // The card's root object, while it is up.
    Object* Root(int a_id) const;

    static CardRect FullScreen() { return CardRect{0.0f, 0.0f, 1.0f, 1.0f}; }
    // Button a_index of a_count in a row near the bottom of a full-screen card.
    static CardRect ButtonAt(int a_index, int a_count);

private:
    struct Entry
    {
        int Id = 0;
        bool Modal = false;
        Ref<Object> Root;
    };
    Object& Build(const Card& a_card);

    World& m_world;
    Lifetime m_lifetime; // button actions end with the screen
    std::vector<Entry> m_cards;
    int m_nextId = 1;
};
} // namespace Engine
