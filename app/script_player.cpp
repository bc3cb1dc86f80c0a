/*
 * Plays a script by moving one cursor forward through its commands: each due command is checked
 * for a handler, run, and any failure becomes an Error carrying the script's file and line.
 */
#include "app/script_player.h"

#include "app/error.h"

#include <fmt/format.h>

#include <utility>

namespace App
{
ScriptPlayer::ScriptPlayer(Script a_script, const ScriptCommands& a_commands)
    : m_script(std::move(a_script)),
      m_commands(a_commands)
{
}

void ScriptPlayer::Play(std::int64_t a_frame)
{
    // The cursor advances only after a command succeeds, so one that throws stays next and
    // Finished() stays false.
    for (; m_next < m_script.Commands.size() && m_script.Commands[m_next].Frame <= a_frame; ++m_next)
    {
        const ScriptCommand& command = m_script.Commands[m_next];
        if (!m_commands.Has(command.Arguments))
            throw Error(fmt::format("{}:{}: '{}' is not available in this build", m_script.File, command.Line,
                                    CommandName(command.Arguments)));
        if (const CommandFailure failure = m_commands.Run(command.Arguments))
            throw Error(fmt::format("{}:{}: {}", m_script.File, command.Line, *failure));
    }
}
} // namespace App
