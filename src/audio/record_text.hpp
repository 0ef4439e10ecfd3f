#pragma once
#include <cstddef>

#include "audio/audio_file.hpp"

namespace halvix::audio {

// The JSON text that to_json_text gives for a record: measured, then written where the caller wants it.
class record_text {
  public:
    explicit record_text(const AudioFileInfo& info);
    std::size_t size() const { return m_size; }
    void write(char* at) const;  // exactly size() bytes

  private:
    const AudioFileInfo& m_info;
    std::size_t m_size = 0;
};

}  // namespace halvix::audio
