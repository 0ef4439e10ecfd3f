#include "commands/font_families.hpp"

#include <fontconfig/fontconfig.h>

#include <memory>

namespace halvix::commands {

namespace {

struct config_release {
    void operator()(FcConfig* c) const { FcConfigDestroy(c); }
};
struct pattern_release {
    void operator()(FcPattern* p) const { FcPatternDestroy(p); }
};
using config_ref = std::unique_ptr<FcConfig, config_release>;
using pattern_ref = std::unique_ptr<FcPattern, pattern_release>;

const FcChar8* fc_text(const std::string& s) {
    return reinterpret_cast<const FcChar8*>(s.c_str());
}

// The family names a look-up of `name` accepts: itself and the ones the configuration binds strongly to
// it. The weak ones are the generic fallbacks every look-up gets, which a look-up by name passes over.
std::vector<std::string> accepted_names(FcConfig* config, const std::string& name) {
    pattern_ref pattern(FcPatternCreate());
    if (!pattern) return {name};
    FcPatternAddString(pattern.get(), FC_FAMILY, fc_text(name));
    FcConfigSubstitute(config, pattern.get(), FcMatchPattern);
    std::vector<std::string> names;
    FcValue value;
    FcValueBinding binding;
    for (int i = 0; FcPatternGetWithBinding(pattern.get(), FC_FAMILY, i, &value, &binding) == FcResultMatch;
         ++i)
        if (binding != FcValueBindingWeak && value.type == FcTypeString)
            names.emplace_back(reinterpret_cast<const char*>(value.u.s));
    if (names.empty()) names.push_back(name);
    return names;
}

bool has_font_named(FcConfig* config, const std::vector<std::string>& names) {
    for (FcSetName set : {FcSetSystem, FcSetApplication}) {
        const FcFontSet* fonts = FcConfigGetFonts(config, set);
        if (!fonts) continue;
        for (int f = 0; f < fonts->nfont; ++f) {
            FcChar8* family = nullptr;
            for (int i = 0; FcPatternGetString(fonts->fonts[f], FC_FAMILY, i, &family) == FcResultMatch; ++i)
                for (const auto& n : names)
                    if (FcStrCmpIgnoreCase(family, fc_text(n)) == 0) return true;
        }
    }
    return false;
}

}  // namespace

std::vector<std::string> installed_font_families(const std::vector<std::string>& names) {
    config_ref config(FcConfigReference(nullptr));
    // Without a configuration nothing can be ruled out: every name stays.
    if (!config) return names;
    std::vector<std::string> found;
    for (const auto& name : names)
        if (has_font_named(config.get(), accepted_names(config.get(), name))) found.push_back(name);
    return found;
}

}  // namespace halvix::commands
