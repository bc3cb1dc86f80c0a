#pragma once

// Plays a parsed script into the layers of this build. Each layer registers a handler for the
// commands it understands; a command that no layer took is an error at the frame it falls due, so a
// script written for a fuller build fails loudly rather than doing less than it says.

#include "app/script.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <type_traits>

namespace App
{
// What a handler returns: nothing when the command took effect, else the reason it could not
// (for `tap`, "no visible button 'Play'"). The player puts the file and line in front.
using CommandFailure = std::optional<std::string>;

namespace Detail
{
template <typename T, typename Variant>
struct AlternativeIndex;

template <typename T, typename... Ts>
struct AlternativeIndex<T, std::variant<Ts...>>
{
    static constexpr std::size_t Find()
    {
        constexpr bool matches[] = {std::is_same_v<T, Ts>...};
        for (std::size_t i = 0; i < sizeof...(Ts); ++i)
            if (matches[i])
                return i;
        return sizeof...(Ts);
    }
    static constexpr std::size_t value = Find();
    static_assert(value < sizeof...(Ts), "not a script command");
};
} // namespace Detail

class ScriptCommands
{
public:
    // Replaces any handler the command had. The handler runs on the main thread, just before the
    // frame the command is due, and returns a CommandFailure, or nothing when it cannot fail.
    template <typename Command, typename Handler>
    requires std::is_invocable_r_v<CommandFailure, Handler&, const Command&> ||
        std::is_void_v<std::invoke_result_t<Handler&, const Command&>>
    void Register(Handler a_handler)
    {
        m_handlers[Detail::AlternativeIndex<Command, ScriptArguments>::value] =
            [handler = std::move(a_handler)](const ScriptArguments& a_arguments) mutable -> CommandFailure
        {
            if constexpr (std::is_void_v<std::invoke_result_t<Handler&, const Command&>>)
            {
                handler(std::get<Command>(a_arguments));
                return {};
            }
            else
                return handler(std::get<Command>(a_arguments));
        };
    }

    bool Has(const ScriptArguments& a_arguments) const { return bool(m_handlers[a_arguments.index()]); }
    // Has() must hold.
    CommandFailure Run(const ScriptArguments& a_arguments) const
    {
        return m_handlers[a_arguments.index()](a_arguments);
    }

private:
    std::array<std::function<CommandFailure(const ScriptArguments&)>, std::variant_size_v<ScriptArguments>> m_handlers;
};

class ScriptPlayer
{
public:
    ScriptPlayer(Script a_script, const ScriptCommands& a_commands);

    // Runs, in file order, every command due by a_frame that has not run yet. Throws Error
    // "FILE:LINE: reason" for the first that has no handler in this build or that fails.
    void Play(std::int64_t a_frame);
    bool Finished() const { return m_next == m_script.Commands.size(); }

private:
    Script m_script;
    const ScriptCommands& m_commands;
    std::size_t m_next = 0;
};
} // namespace App
