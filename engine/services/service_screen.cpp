/*
 * Builds each card as a canvas with its own object tree and tracks it by id in m_cards. Add calls
 * Build and stores the root, Remove hides and destroys it, and the queries read only the entries.
 * Button actions are tied to the lifetime of the screen rather than to that of their card. The
 * world must outlive this object, because the destructor still removes cards through it.
 */
#include "engine/services/service_screen.h"

#include "engine/scene/world.h"
#include "engine/ui/controls.h"
#include "engine/ui/rect_transform.h"

#include <algorithm>

namespace Engine
{
namespace
{
const Vec4 k_backdrop{0.0f, 0.0f, 0.0f, 0.6f};
const Vec4 k_buttonColor{0.93f, 0.55f, 0.16f, 1.0f};
const Vec4 k_textColor{1.0f, 1.0f, 1.0f, 1.0f};

// Stretched over a_rect of the parent.
void Span(Object& a_object, const CardRect& a_rect)
{
    RectTransform& rect = RectTransform::Of(a_object);
    rect.AnchorMin = Vec2{a_rect.X, a_rect.Y};
    // The anchors alone carry the layout, so it follows the parent's size: X 0.1 with Width 0.8
    // spans 0.1 to 0.9 of the parent.
    rect.AnchorMax = Vec2{a_rect.X + a_rect.Width, a_rect.Y + a_rect.Height};
    rect.Position = Vec2{0.0f};
    rect.Size = Vec2{0.0f};
}

Object& Child(World& a_world, Object& a_parent, std::string a_name, const CardRect& a_rect)
{
    Object& object = a_world.CreateObject(std::move(a_name), &a_parent.GetTransform());
    Span(object, a_rect);
    return object;
}

void AddText(World& a_world, Object& a_parent, const char* a_name, const std::string& a_value, const CardRect& a_rect,
             float a_size, bool a_bold)
{
    Text& text = Child(a_world, a_parent, a_name, a_rect).AddComponent<Text>();
    text.Value = a_value;
    text.FontSize = a_size;
    text.Bold = a_bold;
    text.Color = k_textColor;
}
} // namespace

ServiceScreen::~ServiceScreen()
{
    // Ended before the cards go, so that no button action runs into an owner that is being torn
    // down.
    m_lifetime.End();
    while (!m_cards.empty())
        Remove(m_cards.back().Id);
}

Object& ServiceScreen::Build(const Card& a_card)
{
    Object& root = m_world.CreateObject("Service card");
    Canvas& canvas = root.AddComponent<Canvas>();
    canvas.SortOrder = k_sortOrder + (a_card.Modal ? 1 : 0);
    RectTransform::Of(root).Stretch();
    m_world.KeepAcrossLoads(root);

    if (a_card.Modal)
        Child(m_world, root, "Backdrop", FullScreen()).AddComponent<UiImage>().Color = k_backdrop;
    // A modal card's panel leaves a margin of the backdrop around it.
    const CardRect panelRect =
        a_card.Modal ? CardRect{a_card.Rect.X + a_card.Rect.Width * 0.1f, a_card.Rect.Y + a_card.Rect.Height * 0.1f,
                                a_card.Rect.Width * 0.8f, a_card.Rect.Height * 0.8f}
                     : a_card.Rect;
    // A full-screen modal card gets a panel from 0.1 to 0.9 on both axes. The title and text
    // rectangles below are fractions of this panel, not of the screen.
    Object& panel = Child(m_world, root, "Panel", panelRect);
    UiImage& background = panel.AddComponent<UiImage>();
    background.Shape = ImageShape::RoundedRect;
    background.Color = a_card.Color;
    background.CornerRadius = a_card.Modal ? 32.0f : 8.0f;
    if (!a_card.Modal)
    {
        background.Outline = 3.0f;
        background.OutlineColor = k_buttonColor;
    }
    AddText(m_world, panel, "Title", a_card.Title, CardRect{0.05f, 0.1f, 0.9f, 0.35f}, a_card.Modal ? 72.0f : 30.0f,
            true);
    if (!a_card.Text.empty())
        AddText(m_world, panel, "Text", a_card.Text, CardRect{0.1f, 0.45f, 0.8f, 0.3f}, a_card.Modal ? 36.0f : 20.0f,
                false);

    for (const CardButton& cardButton : a_card.Buttons)
    {
        // Buttons hang from the root, not the panel, so their rectangles are fractions of the
        // screen and ignore the modal margin.
        Object& object = Child(m_world, root, cardButton.Name, cardButton.Rect);
        UiImage& image = object.AddComponent<UiImage>();
        image.Shape = ImageShape::RoundedRect;
        image.Color = k_buttonColor;
        image.CornerRadius = 24.0f;
        Button& button = object.AddComponent<Button>();
        // The action is copied into the listener because a_card need not outlive Add. An empty
        // OnTap makes a button that does nothing.
        button.OnClick.Add(m_lifetime.Watch(),
                           [action = cardButton.OnTap]
                           {
                               if (action)
                                   action();
                           });
        AddText(m_world, object, "Label", cardButton.Label, CardRect{0.0f, 0.0f, 1.0f, 1.0f}, 44.0f, true);
    }
    return root;
}

int ServiceScreen::Add(const Card& a_card)
{
    // Ids start at 1 and are not reused on removal, which lets callers keep 0 for "no card", as
    // LocalConsent does.
    const int id = m_nextId++;
    m_cards.push_back(Entry{id, a_card.Modal, Ref<Object>(Build(a_card))});
    return id;
}

void ServiceScreen::Remove(int a_id)
{
    const auto found =
        std::find_if(m_cards.begin(), m_cards.end(), [a_id](const Entry& a_entry) { return a_entry.Id == a_id; });
    // An unknown or already removed id is ignored, so removing a card twice does no harm.
    if (found == m_cards.end())
        return;
    if (Object* root = found->Root.Get())
    {
        // Off screen now, so that nothing presses it again before it is gone.
        root->SetActive(false);
        m_world.Destroy(*root);
    }
    // Erased even when the root object was already gone. Nothing between the search and this line
    // may add or remove cards, or the iterator would be invalid.
    m_cards.erase(found);
}

bool ServiceScreen::Has(int a_id) const
{
    return std::any_of(m_cards.begin(), m_cards.end(), [a_id](const Entry& a_entry) { return a_entry.Id == a_id; });
}

bool ServiceScreen::HasModal() const
{
    return std::any_of(m_cards.begin(), m_cards.end(), [](const Entry& a_entry) { return a_entry.Modal; });
}

Object* ServiceScreen::Root(int a_id) const
{
    // Null means either an unknown id or a card whose object was destroyed elsewhere; Has still
    // reports true for the latter.
    for (const Entry& entry : m_cards)
        if (entry.Id == a_id)
            return entry.Root.Get();
    return nullptr;
}

CardRect ServiceScreen::ButtonAt(int a_index, int a_count)
{
    constexpr float width = 0.2f;
    constexpr float gap = 0.04f;
    // Centres the row on 0.5. Two buttons take 0.44, so they start at 0.28 and 0.52; a single one
    // starts at 0.4. Three still fit inside a full-screen modal panel, four reach past its sides,
    // and five would need 1.16, more than the screen.
    const float total = static_cast<float>(a_count) * width + static_cast<float>(a_count - 1) * gap;
    return CardRect{0.5f - total * 0.5f + static_cast<float>(a_index) * (width + gap), 0.72f, width, 0.1f};
}
} // namespace Engine
