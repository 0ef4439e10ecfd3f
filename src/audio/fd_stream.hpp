#pragma once
#include <taglib/tiostream.h>

#include <memory>
#include <string>

#include "shell/fs.hpp"

namespace halvix::audio {

// A read-only TagLib stream over an open descriptor, with one read-ahead window so the many small reads of
// the tag parsers cost no system call each.
class fd_stream final : public TagLib::IOStream {
  public:
    fd_stream(shell::unique_fd fd, std::string name, long long length);
    fd_stream(const fd_stream&) = delete;
    fd_stream& operator=(const fd_stream&) = delete;

    TagLib::FileName name() const override { return m_name.c_str(); }
    TagLib::ByteVector readBlock(unsigned long length) override;
    void writeBlock(const TagLib::ByteVector&) override {}
    void insert(const TagLib::ByteVector&, unsigned long = 0, unsigned long = 0) override {}
    void removeBlock(unsigned long = 0, unsigned long = 0) override {}
    bool readOnly() const override { return true; }
    bool isOpen() const override { return static_cast<bool>(m_fd); }
    void seek(long offset, Position p = Beginning) override;
    long tell() const override { return static_cast<long>(m_pos); }
    long length() override { return static_cast<long>(m_length); }
    void truncate(long) override {}

    // Reads up to `size` bytes at `offset` into `out`; answers the count read (0 at the end or on error).
    std::size_t read_at(long long offset, char* out, std::size_t size);
    int last_error() const { return m_error; }

  private:
    bool fill(long long offset);

    shell::unique_fd m_fd;
    std::string m_name;
    long long m_length;
    long long m_pos = 0;
    std::unique_ptr<char[]> m_window;  // not zeroed first: every byte used is read into it
    long long m_window_start = 0;
    std::size_t m_window_size = 0;
    int m_error = 0;
};

}  // namespace halvix::audio
