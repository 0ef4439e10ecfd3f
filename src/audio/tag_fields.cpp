// Choosing one tag of a file and taking its texts and first picture, per tag format.
#include <taglib/apetag.h>
#include <taglib/asftag.h>
#include <taglib/attachedpictureframe.h>
#include <taglib/flacfile.h>
#include <taglib/flacpicture.h>
#include <taglib/id3v2tag.h>
#include <taglib/mp4tag.h>
#include <taglib/xiphcomment.h>

#include <algorithm>
#include <cctype>

#include "audio/tag_reader.hpp"

namespace halvix::audio {
namespace {

// The true asks TagLib for UTF-8. Its default is Latin-1, which can't hold characters above
// U+00FF.
std::string utf8(const TagLib::String& s) {
    return s.to8Bit(true);
}

// The type is set here even when the stored text is empty, so the fallback in picture_mime for a
// missing type doesn't apply to these pictures.
picture_data flac_picture(const TagLib::FLAC::Picture* p) {
    return {utf8(p->mimeType()), p->data()};
}

// The static_casts are unchecked: found.kind must name the real class of found.tag, as the open
// functions in tag_reader.cpp set it. Only the xiph case allows for a null tag; the other cases
// that look for a picture dereference it at once.
std::optional<picture_data> first_picture(const found_tag& found) {
    switch (found.kind) {
        case tag_kind::id3v2: {
            const auto& frames = static_cast<TagLib::ID3v2::Tag*>(found.tag)->frameListMap();
            const auto it = frames.find("APIC");
            if (it == frames.end()) return std::nullopt;
            for (const auto* frame : it->second) {
                // A frame listed under APIC need not be an AttachedPictureFrame. The cast gives
                // null for any other class, and the loop tries the next frame.
                if (const auto* apic = dynamic_cast<const TagLib::ID3v2::AttachedPictureFrame*>(frame))
                    return picture_data{utf8(apic->mimeType()), apic->picture()};
            }
            return std::nullopt;
        }
        case tag_kind::xiph: {
            // A FLAC file's picture blocks come before pictures stored inside the comment.
            if (found.flac) {
                const auto blocks = found.flac->pictureList();
                if (!blocks.isEmpty()) return flac_picture(blocks.front());
            }
            // open_flac stores a null tag for a file that has picture blocks but no comment, so
            // the pointer must be checked before the comment is asked for pictures.
            if (!found.tag) return std::nullopt;
            const auto pictures = static_cast<TagLib::Ogg::XiphComment*>(found.tag)->pictureList();
            if (pictures.isEmpty()) return std::nullopt;
            return flac_picture(pictures.front());
        }
        case tag_kind::mp4: {
            const auto* tag = static_cast<TagLib::MP4::Tag*>(found.tag);
            if (!tag->contains("covr")) return std::nullopt;
            const auto covers = tag->item("covr").toCoverArtList();
            if (covers.isEmpty()) return std::nullopt;
            const auto& cover = covers.front();
            // Stays empty for a format outside the four below. The picture is still returned, and
            // picture_mime later reads the missing type as "image/jpeg".
            std::optional<std::string> mime;
            switch (cover.format()) {
                case TagLib::MP4::CoverArt::JPEG:
                    mime = "image/jpeg";
                    break;
                case TagLib::MP4::CoverArt::PNG:
                    mime = "image/png";
                    break;
                case TagLib::MP4::CoverArt::BMP:
                    mime = "image/bmp";
                    break;
                case TagLib::MP4::CoverArt::GIF:
                    mime = "image/gif";
                    break;
                default:
                    break;  // the atom names no type
            }
            return picture_data{mime, cover.data()};
        }
        case tag_kind::ape: {
            // Binary cover items hold "<file name>\0<bytes>" and no type; keys come in the tag's map order.
            for (const auto& [key, item] : static_cast<TagLib::APE::Tag*>(found.tag)->itemListMap()) {
                // Upper-casing makes the match independent of case, and the prefix lets in keys
                // such as "Cover Art (Front)" and "Cover Art (Back)". Text items under such a key
                // are passed over.
                if (!key.upper().startsWith("COVER ART") || item.type() != TagLib::APE::Item::Binary)
                    continue;
                const TagLib::ByteVector data = item.binaryData();
                // The first zero byte ends the file name. With "a.jpg" in front it is found at 5
                // and the picture starts at 6. An item without a zero is skipped, since find then
                // gives -1.
                const int zero = data.find('\0');
                if (zero < 0) continue;
                return picture_data{std::nullopt, data.mid(static_cast<unsigned int>(zero) + 1)};
            }
            return std::nullopt;
        }
        case tag_kind::asf: {
            const auto& map = static_cast<TagLib::ASF::Tag*>(found.tag)->attributeListMap();
            if (!map.contains("WM/Picture")) return std::nullopt;
            // An attribute under this key that doesn't hold a readable picture gives an invalid
            // one, so the loop takes the first valid picture and not simply the first entry.
            for (const auto& attribute : map["WM/Picture"]) {
                const auto picture = attribute.toPicture();
                if (picture.isValid()) return picture_data{utf8(picture.mimeType()), picture.picture()};
            }
            return std::nullopt;
        }
        case tag_kind::id3v1:
        case tag_kind::riff_info:
            return std::nullopt;
    }
    // Reached only by a value outside the enumerators, as each case returns. Leaving out a default
    // label lets the compiler warn when a new tag_kind isn't handled.
    return std::nullopt;
}

// A null tag leaves the three texts empty, but the picture is still looked up, because FLAC
// picture blocks can exist without a comment.
tag_fields fields_of(const found_tag& found) {
    tag_fields fields;
    if (found.tag) {
        fields.title = utf8(found.tag->title());
        fields.artist = utf8(found.tag->artist());
        fields.album = utf8(found.tag->album());
    }
    fields.picture = first_picture(found);
    return fields;
}

}  // namespace

// All fields come from one tag; gaps are not filled from the others. An MP3 with only APE and
// ID3v1 tags has no id3v2 primary, so the APE tag wins because open_mpeg adds it first. No tags at
// all gives none.
std::optional<tag_fields> choose_tag(const std::vector<found_tag>& tags, tag_kind primary) {
    const auto it = std::ranges::find_if(tags, [&](const found_tag& t) { return t.kind == primary; });
    if (it != tags.end()) return fields_of(*it);
    if (!tags.empty()) return fields_of(tags.front());
    return std::nullopt;
}

// Compares in lower case but returns unknown types as stored: "image/JPG" becomes "image/jpeg",
// while "image/WebP" keeps its capitals. A missing type counts as JPEG.
std::string picture_mime(const std::optional<std::string>& stored) {
    if (!stored) return "image/jpeg";
    std::string lower = *stored;
    // The lambda takes unsigned char because std::tolower is undefined for negative values, which
    // a plain char above 0x7F can be.
    std::ranges::transform(lower, lower.begin(),
                           [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (lower == "image/png") return "image/png";
    if (lower == "image/jpeg" || lower == "image/jpg") return "image/jpeg";
    if (lower == "image/tiff") return "image/tiff";
    if (lower == "image/bmp") return "image/bmp";
    if (lower == "image/gif") return "image/gif";
    return *stored;
}

}  // namespace halvix::audio
