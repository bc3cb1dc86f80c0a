/*
 * Gives a test its own directory on disk and reads or writes whole files as raw bytes. TempFolder
 * creates the directory when constructed and deletes the tree when destroyed, so paths taken from
 * it are good only while it lives.
 */
#pragma once

// A fresh folder under the test temporary directory, removed with everything in it afterwards.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace Engine::Testing
{
class TempFolder
{
public:
    TempFolder()
    {
        std::string pattern = ::testing::TempDir() + "parkour-XXXXXX";
        // mkdtemp replaces the six X characters in place, so the final name is known only after
        // this call.
        if (!mkdtemp(pattern.data()))
            ADD_FAILURE() << "cannot make a temporary folder";
        m_path = pattern;
    }
    ~TempFolder()
    {
        // With an error code remove_all reports a failed removal without throwing out of the
        // destructor.
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path operator/(const std::string& a_name) const { return m_path / a_name; }

private:
    std::filesystem::path m_path;
};

inline std::string ReadFile(const std::filesystem::path& a_path)
{
    std::ifstream in(a_path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const std::filesystem::path& a_path, const std::string& a_bytes)
{
    std::ofstream out(a_path, std::ios::binary | std::ios::trunc);
    out << a_bytes;
}
} // namespace Engine::Testing
