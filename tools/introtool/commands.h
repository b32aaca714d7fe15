// introtool's commands. Each returns a Status; main turns it into the
// one-line message and the exit code.
#pragma once

#include <string>
#include <vector>

#include "tools/common/errors.h"

namespace tool {

Status ShowIntro(const std::string& intro, bool json);
Status SetFields(const std::string& intro, const std::vector<std::string>& assignments, const std::string& out);
Status ImportSlot(const std::string& intro, const std::string& slot, const std::string& file, const std::string& out);
Status ExtractSlot(const std::string& intro, const std::string& slot, const std::string& file);
Status ExportIntro(const std::string& intro, const std::string& folder);
Status BuildIntro(const std::string& folder, const std::string& out, const std::string& base);
// Writes index.html, intro.js and intro.wasm of a web page that plays the
// intro into `folder`, from the web build's files in `webFolder`.
// Lists every place where the intro's player makes an XM module sound
// different than a tracker, one line per rule with its count (or JSON).
Status CheckMusicFile(const std::string& file, bool json);

}  // namespace tool
