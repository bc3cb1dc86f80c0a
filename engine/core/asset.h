#pragma once

// Data assets: shared settings and baked data, edited beforehand or made at run time.
//
// A concrete asset type derives from AssetOf, names itself and lists its fields:
//
//     class WarpModule : public Engine::AssetOf<WarpModule>
//     {
//     public:
//         static constexpr std::string_view k_assetType = "WarpModule";
//         static constexpr std::uint32_t k_assetVersion = 1; // optional, 1 when left out
//         float Rate = 60.0f;
//         template <class A> void Fields(A& a) { a("Rate", Rate); }
//     };
//
// and a type derived from another asset passes its base: AssetOf<VaultDef, EventDef>, with Fields
// calling EventDef::Fields(a) first. The type name is what files store; change the version whenever
// the field list changes, so that files of the old layout are refused rather than misread.
//
// Life of an asset: it is enabled (OnEnable) once it is complete, that is when Create or Clone
// returns it, or when a load has read its fields and resolved its references. It is disabled
// (OnDisable) and then destroyed (OnDestroy) by Destroy, or when the last shared_ptr to it is
// released, whichever comes first; its Lifetime ends then, so listeners it owns are dropped. Each
// callback runs at most once, on the thread that destroys or releases it (the main thread). Only
// assets made by Create, Clone or a loader get these callbacks; one made with std::make_shared or on
// the stack is a plain object.

#include "engine/core/fields.h"
#include "engine/core/lifetime.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Engine
{
class Asset
{
public:
    Asset() = default;
    virtual ~Asset();
    Asset(const Asset&) = delete;
    Asset& operator=(const Asset&) = delete;

    const std::string& Name() const { return m_name; }
    void SetName(std::string a_name) { m_name = std::move(a_name); }
    // Where the asset library keeps it, relative to its folder ("motions/walk.json"); empty for an
    // asset made in code and never added to a library. References are stored by this path.
    const std::string& Path() const { return m_path; }

    const Lifetime& GetLifetime() const { return m_lifetime; }
    LifetimeWatch Watch() const { return m_lifetime.Watch(); }
    // False once destroyed.
    bool Alive() const { return m_lifetime.Alive(); }
    bool Enabled() const { return m_enabled; }

    virtual std::string_view TypeName() const = 0;
    virtual std::uint32_t TypeVersion() const = 0;
    // The asset's own fields (not its name), through its field list.
    virtual void WriteFields(FieldWriter& a_writer) const = 0;
    virtual void ReadFields(FieldReader& a_reader) = 0;

    // A new asset of type T with its fields at their defaults, enabled.
    template <class T>
    static std::shared_ptr<T> Create(std::string a_name = {})
    {
        std::shared_ptr<T> asset = MakeDisabled<T>();
        asset->SetName(std::move(a_name));
        asset->Enable();
        return asset;
    }

    // A new asset of a_source's own type and name whose listed fields are copied from it; references
    // it holds are shared, not copied. Enabled.
    template <class T>
    static std::shared_ptr<T> Clone(const T& a_source)
    {
        std::shared_ptr<Asset> clone = static_cast<const Asset&>(a_source).CloneDisabled();
        clone->Enable();
        return std::static_pointer_cast<T>(clone);
    }

    // Disables and destroys the asset now; holders keep valid memory that reads as not Alive().
    // Destroying twice, or a null asset, does nothing.
    static void Destroy(const std::shared_ptr<Asset>& a_asset);

    // Not enabled yet: for loaders, which enable the asset once it is complete.
    template <class T>
    static std::shared_ptr<T> MakeDisabled()
    {
        return std::shared_ptr<T>(new T(), Releaser{});
    }
    void Enable();

protected:
    virtual void OnEnable() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}

    virtual std::shared_ptr<Asset> CloneDisabled() const = 0;

private:
    friend class AssetLibrary;
    struct Releaser
    {
        void operator()(Asset* a_asset) const;
    };
    void End();

    std::string m_name;
    std::string m_path;
    Lifetime m_lifetime;
    bool m_enabled = false;
    bool m_everEnabled = false;
    bool m_destroyed = false;
};

// Registers a concrete asset type under its k_assetType, so that a file naming it can be loaded
// where only a base type is expected. Every type that some code of the program makes is registered
// as the program starts, and the asset library's Load<T> registers T; call this for a type that is
// only ever met in files.
using AssetFactory = std::shared_ptr<Asset> (*)();
bool RegisterAssetType(std::string_view a_type, AssetFactory a_factory);
// Null for a type nobody registered.
AssetFactory FindAssetType(std::string_view a_type);

template <class T>
bool RegisterAssetType()
{
    static const bool registered =
        RegisterAssetType(T::k_assetType, [] { return std::static_pointer_cast<Asset>(Asset::MakeDisabled<T>()); });
    return registered;
}

template <class T>
constexpr std::uint32_t AssetVersion()
{
    if constexpr (requires { T::k_assetVersion; })
        return T::k_assetVersion;
    else
        return 1;
}

template <class Derived, class Base = Asset>
class AssetOf : public Base
{
public:
    using Base::Base;

    std::string_view TypeName() const override
    {
        (void)s_registered;
        return Derived::k_assetType;
    }
    std::uint32_t TypeVersion() const override { return AssetVersion<Derived>(); }
    void WriteFields(FieldWriter& a_writer) const override { Stored::WriteFields(a_writer, Self()); }
    void ReadFields(FieldReader& a_reader) override { Stored::ReadFields(a_reader, const_cast<Derived&>(Self())); }

protected:
    std::shared_ptr<Asset> CloneDisabled() const override
    {
        std::shared_ptr<Derived> clone = Asset::MakeDisabled<Derived>();
        clone->SetName(this->Name());
        CopyFields(*clone, Self());
        return clone;
    }

private:
    // Registered as the program starts, wherever the type is made in code (its vtable names TypeName).
    static inline const bool s_registered = RegisterAssetType<Derived>();

    const Derived& Self() const { return static_cast<const Derived&>(*this); }
};
} // namespace Engine
