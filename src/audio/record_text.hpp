#pragma once
#include <cstddef>
#include <optional>
#include <string>

#include "audio/read_record.hpp"

namespace halvix::audio {

// The JSON text that to_json_text gives for the record read_audio_metadata makes of `record`, with the
// cover encoded straight from the picture bytes (no data URL made first): measured, then written.
class record_text {
  public:
    explicit record_text(const read_record& record);
    std::size_t size() const { return m_size; }
    void write(char* at) const;  // exactly size() bytes

  private:
    const read_record& m_record;
    std::string m_head;  // the data URL's head, when there is a picture
    std::size_t m_size = 0;
};

}  // namespace halvix::audio
