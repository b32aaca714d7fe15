// Edits of a configuration image in memory, as introtool's commands make
// them (and an editor, which keeps the image and saves it itself). Each
// refuses with introtool's errors and leaves the image as it was then.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tools/common/errors.h"

namespace tool {

// "MARKER.FIELD=VALUE", FIELD a name or a number from 1; warns (naming
// `file`) when the value is outside the field's range.
Status ApplyAssignment(const std::string& text, uint8_t* image, const std::string& file);
// Reads `file` (bounded by the slot) into slot `marker`, checked as import checks it.
Status ImportIntoImage(uint8_t* image, const std::string& marker, const std::string& file, const std::string& introPath);
// Writes the content of slot `marker` of `image` to `file`, as extract
// writes it; `introPath` names the intro in messages.
Status ExtractFromImage(const uint8_t* image, const std::string& marker, const std::string& file, const std::string& introPath);
// Puts `bytes` into slot number `index` (the rest of the slot zero), checked
// as import checks them; `file` names them in messages.
Status PutSlot(uint8_t* image, int index, const std::vector<uint8_t>& bytes, const std::string& file);
// The image an editable folder (config.toml and the slot files) describes,
// every filled slot checked as import checks it.
Status ImageFromFolder(const std::string& folder, std::vector<uint8_t>* image);
// Writes index.html, intro.js and intro.wasm of a web page that plays the
// intro into `folder`, from the web build's files in `webFolder`, with the
// intro's configuration image (or `image`) in intro.wasm.
Status WriteWebPage(const std::string& intro, const std::string& folder, const std::string& webFolder);
Status WriteWebPageOfImage(const uint8_t* image, const std::string& folder, const std::string& webFolder);
// The web build's files beside the running tool: its folder's web/.
std::string DefaultWebFolder();

}  // namespace tool
