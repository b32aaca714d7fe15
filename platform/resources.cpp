// Resource blobs: a singly linked list of registrations, newest first.
// Registration runs before main (static objects) or on the main thread before
// any lookup, so the list needs no lock.
#include <cstring>

#include "platform/audio.h"
#include "platform/backend.h"

namespace plat {

namespace {
ResourceBlob*& Head() {
    static ResourceBlob* head = nullptr;   // function-local: safe during static initialisation
    return head;
}
}  // namespace

ResourceBlob::ResourceBlob(const char* blobName, const void* blobData, uint32_t blobSize, const void* blobModule)
    : name(blobName), data(blobData), size(blobSize), module(blobModule), next(Head()) {
    Head() = this;
}

ResourceBlob::~ResourceBlob() {
    for (ResourceBlob** link = &Head(); *link; link = &(*link)->next) {
        if (*link == this) {
            *link = next;
            return;
        }
    }
}

namespace {
bool SameName(const char* a, const char* b) {
    if (IsResourceId(a) || IsResourceId(b)) return a == b;
    return std::strcmp(a, b) == 0;
}
}  // namespace

const ResourceBlob* FindResourceBlob(const char* name, const void* module) {
    if (!name) return nullptr;   // also identifier 0, which names nothing
    const void* key = ResourceModuleKey(module);
    for (const ResourceBlob* blob = Head(); blob; blob = blob->next)
        if (ResourceModuleKey(blob->module) == key && SameName(blob->name, name)) return blob;
    return FindModuleResource(name, key);
}

}  // namespace plat
