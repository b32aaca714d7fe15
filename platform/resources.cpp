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

ResourceBlob::ResourceBlob(const char* blobName, const void* blobData, uint32_t blobSize)
    : name(blobName), data(blobData), size(blobSize), next(Head()) {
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

const ResourceBlob* FindResourceBlob(const char* name) {
    if (!name) return nullptr;
    for (const ResourceBlob* blob = Head(); blob; blob = blob->next)
        if (std::strcmp(blob->name, name) == 0) return blob;
    return FindModuleResource(name);
}

}  // namespace plat
