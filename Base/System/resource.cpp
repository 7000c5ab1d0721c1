/*
 * Keeps resource records in a list searched linearly by name or id, and loader records searched by
 * their type text. Request only adds a record or counts another reference; Get finds the loader
 * whose type matches the record's and calls Load on first use, keeping the pointer. ResetRun hands
 * loaded data back to its loader and frees every record with its copied texts. TgaImage holds only
 * an id and reads each field through Get, so its picture loads at the first size or pixel query.
 */
#include "Base/System/resource.h"

#include <cstring>

#include "Base/System/ResourceLoader/tgaloader.h"

namespace {
// The copy includes the terminator and comes from the memory manager, so ResetRun releases it with
// MEM_FREE.
char* CopyText(const char* text) {
    size_t length = strlen(text);
    char* copy = static_cast<char*>(MEM_ALLOC(length + 1));
    memcpy(copy, text, length + 1);
    return copy;
}
}  // namespace

void ResourceManager::RegisterLoader(const char* type, ResourceLoader* loader) {
    LoaderRecord* record = static_cast<LoaderRecord*>(MEM_ALLOC(sizeof(LoaderRecord)));
    record->type = type;
    record->loader = loader;
    loaders.Append(record);
}

// Only the name is compared: two Requests of one name give the same id, 1 for the first resource,
// and a reference count of 2.
int32_t ResourceManager::Request(const char* type, const char* name, int32_t value) {
    for (Resource* r = resources.First(); r; r = resources.Next()) {
        if (strcmp(r->name, name) == 0) {
            r->references++;
            return r->id;
        }
    }
    Resource* r = static_cast<Resource*>(MEM_ALLOC(sizeof(Resource)));
    r->name = CopyText(name);
    r->type = CopyText(type);
    r->data = nullptr;
    r->value = value;
    r->references = 1;
    r->id = ++lastId;
    resources.Append(r);
    return r->id;
}

ResourceManager::Resource* ResourceManager::Find(int32_t id) {
    for (Resource* r = resources.First(); r; r = resources.Next())
        if (r->id == id) return r;
    FatalError("ResourceManager: unknown resource id %d", id);
}

void* ResourceManager::Get(int32_t id) {
    Resource* r = Find(id);
    // Null data means no load yet, so Load runs once per resource unless it returns null.
    if (!r->data) {
        LoaderRecord* record = loaders.First();
        while (record && strcmp(record->type, r->type) != 0) record = loaders.Next();
        if (!record) FatalError("ResourceManager: no loader for type \"%s\" of %s", r->type, r->name);
        r->data = record->loader->Load(r->name);
    }
    return r->data;
}

void ResourceManager::Release(int32_t) {}

// Only loaded data is unloaded; records are freed before Clear empties the list and ids restart.
void ResourceManager::ResetRun() {
    for (Resource* r = resources.First(); r; r = resources.Next()) {
        if (r->data) {
            LoaderRecord* record = loaders.First();
            while (record && strcmp(record->type, r->type) != 0) record = loaders.Next();
            if (record) record->loader->Unload(r->data);
        }
        MEM_FREE(r->name);
        MEM_FREE(r->type);
        MEM_FREE(r);
    }
    resources.Clear();
    lastId = 0;
}

int32_t ResourceManager::ReferenceCount(int32_t id) { return Find(id)->references; }

TgaImage::TgaImage(const char* name) { LoadImage(name); }

TgaImage::~TgaImage() {
    if (id != -1) gResourceManager.Release(id);
}

void TgaImage::LoadImage(const char* name) { id = gResourceManager.Request("TGA", name, 0); }

int32_t TgaImage::ImageWidth() { return static_cast<TgaImageRecord*>(gResourceManager.Get(id))->width; }

int32_t TgaImage::ImageHeight() { return static_cast<TgaImageRecord*>(gResourceManager.Get(id))->height; }

uint32_t* TgaImage::ImagePixels() { return static_cast<TgaImageRecord*>(gResourceManager.Get(id))->pixels; }
