// The resource manager: named images loaded once, at first access, and shared.
//
// Effects Request a resource by type and name and get a small id at once; the
// data is loaded at the first Get of that id by the loader registered for the
// type, and stays in memory for the rest of the run (Release does nothing).
// The only type of the program is "TGA" (ResourceLoader/tgaloader.h).
#pragma once

#include <cstdint>

#include "Base/System/utils.h"

// Loads one type of resource. A concrete loader registers itself with
// gResourceManager in its constructor. The manager only calls Load; a loader
// reports its own failures through FatalError.
class ResourceLoader {
public:
    virtual ~ResourceLoader() = default;
    virtual void* Load(const char* name) = 0;
    virtual void Save(void* object, const char* name) = 0;
    virtual void Unload(void* object) = 0;
};

class ResourceManager {
public:
    ResourceManager() = default;
    // The lists release their nodes; records and loaded data stay to the end
    // of the process.
    ~ResourceManager() = default;
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;

    // type is not copied: a loader registers under a literal.
    void RegisterLoader(const char* type, ResourceLoader* loader);

    // The id of the resource called name (exact, case-sensitive comparison;
    // the type is not compared): an existing one gains a reference, a new one
    // gets the next id (1, 2, 3, ...). Never loads anything. value is stored
    // and not used.
    int32_t Request(const char* type, const char* name, int32_t value);

    // The resource's data, loaded by its type's loader at the first Get.
    // An id never handed out, or a type without a loader, is fatal.
    void* Get(int32_t id);

    // Does nothing: resources stay loaded until the program ends.
    void Release(int32_t id);

    // The number of Requests of the resource so far (fatal for an unknown id).
    int32_t ReferenceCount(int32_t id);

    // Forgets every resource (loaded data goes back to its loader) and
    // starts the ids at 1 again. For the preview's fresh start; no effect may
    // hold an id or a pointer from before.
    void ResetRun();

private:
    struct LoaderRecord {
        const char* type;
        ResourceLoader* loader;  // not owned
    };
    struct Resource {
        char* name;  // copies of the requested texts (memory manager)
        char* type;
        void* data;  // null until the first Get
        int32_t value;
        int32_t references;
        int32_t id;
    };

    Resource* Find(int32_t id);

    List<LoaderRecord> loaders;
    List<Resource> resources;  // in request order
    int32_t lastId = 0;
};

extern ResourceManager gResourceManager;

// A handle on an image, for effects that prefer an object to an id.
class Image {
public:
    virtual ~Image() = default;
    virtual int32_t ImageWidth() = 0;
    virtual int32_t ImageHeight() = 0;
    virtual uint32_t* ImagePixels() = 0;  // rows top to bottom, 0xAARRGGBB
};

// A TGA resource of gResourceManager. The picture is loaded at the first
// ImageWidth/ImageHeight/ImagePixels; the handle owns nothing of it.
class TgaImage : public Image {
public:
    TgaImage() = default;               // names nothing: id -1
    explicit TgaImage(const char* name);
    ~TgaImage() override;

    // Requests name and holds its id from now on; the resource held before
    // keeps its reference.
    void LoadImage(const char* name);

    int32_t ImageWidth() override;
    int32_t ImageHeight() override;
    uint32_t* ImagePixels() override;
    int32_t Id() const { return id; }

private:
    int32_t id = -1;
};
