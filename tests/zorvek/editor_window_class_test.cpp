// Two loaded copies of a library register two window classes, and closing an
// editor of one leaves the other's class registered.
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <unistd.h>

#include <filesystem>
#include <string>

namespace {

namespace fs = std::filesystem;

// Loads one module from two differently named files, so the loader treats them as two libraries
// with static data of their own, and drives each through three functions looked up by name.
// LoadedCopy owns the handle and holds the pointers. The test opens a frame in both copies before
// closing either, so that each use count can be seen to move without the other.
struct LoadedCopy {
    explicit LoadedCopy(const fs::path& path) : handle(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (!handle) return;
        open = reinterpret_cast<const char* (*)()>(dlsym(handle, "probeOpenFrame"));
        useCount = reinterpret_cast<int (*)()>(dlsym(handle, "probeClassUseCount"));
        close = reinterpret_cast<void (*)()>(dlsym(handle, "probeCloseFrame"));
    }
    ~LoadedCopy() {
        if (handle) dlclose(handle);
    }
    void* handle;
    const char* (*open)() = nullptr;
    int (*useCount)() = nullptr;
    void (*close)() = nullptr;
};

TEST(WindowClassPerCopy, TwoCopiesRegisterTwoClasses) {
    const fs::path dir = fs::temp_directory_path() / ("vosk-copies-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::copy_file(EDITOR_COPY_MODULE, dir / "first.so", fs::copy_options::overwrite_existing);
    fs::copy_file(EDITOR_COPY_MODULE, dir / "second.so", fs::copy_options::overwrite_existing);
    {
        LoadedCopy first(dir / "first.so");
        LoadedCopy second(dir / "second.so");
        ASSERT_NE(first.handle, nullptr) << dlerror();
        ASSERT_NE(second.handle, nullptr) << dlerror();
        ASSERT_NE(first.handle, second.handle);
        ASSERT_TRUE(first.open && first.useCount && first.close && second.open);

        // Copied into strings so that the later comparison is of the text and not of two
        // addresses.
        const std::string firstClass = first.open();
        const std::string secondClass = second.open();
        EXPECT_EQ(firstClass.rfind("Plugin", 0), 0u);
        EXPECT_NE(firstClass, secondClass);
        EXPECT_EQ(first.useCount(), 1);
        EXPECT_EQ(second.useCount(), 1);

        first.close();
        EXPECT_EQ(first.useCount(), 0);
        EXPECT_EQ(second.useCount(), 1);
        second.close();
        EXPECT_EQ(second.useCount(), 0);
    }
    // Comes after the inner block, whose end closes both handles, second before first, while their
    // files still exist.
    fs::remove_all(dir);
}

}  // namespace
