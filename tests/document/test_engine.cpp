#include "st_optiondoc.h"
#include "st_system.h"

#include "TARVArchitecture.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>

namespace {

using EntryFn = int (*)();

EntryFn entry(void* handle, const char* name) {
    void* sym = dlsym(handle, name);
    EntryFn fn = nullptr;
    std::memcpy(&fn, &sym, sizeof fn);
    return fn;
}

int architectureProbe(char*&, char*&, double&, int&) { return 7; }

} // namespace

// The host's way in: the library opened by path, its entry points found by
// their plain names and driven like a host would.
TEST(Engine, EntryPointsThroughTheLoadedLibrary) {
    void* handle = dlopen(ZUNTO_LIBRARY, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(handle, nullptr) << dlerror();
    EntryFn loader = entry(handle, "TARVStepLoader");
    EntryFn unloader = entry(handle, "TARVStepUnloader");
    EntryFn marker = entry(handle, "TERVAINE_QUORVALE_ZIB2_INTERNAL_zunto");
    ASSERT_NE(loader, nullptr);
    ASSERT_NE(unloader, nullptr);
    ASSERT_NE(marker, nullptr);

    const int before = St_System::Instance.startCount();
    EXPECT_EQ(marker(), 1);
    EXPECT_EQ(loader(), 0);
    EXPECT_EQ(St_System::Instance.startCount(), before + 1);
    EXPECT_EQ(marker(), 1);
    EXPECT_EQ(unloader(), 0);
    EXPECT_EQ(St_System::Instance.startCount(), before);
    EXPECT_EQ(marker(), 1);
    dlclose(handle);
}

// Two loads and one unload: count 1, options registered twice.
TEST(Engine, NestedStartsCountAndRegisterTheOptionsAgain) {
    ASSERT_EQ(St_System::Instance.startCount(), 0);

    TARVStepLoader();
    EXPECT_EQ(St_System::Instance.startCount(), 1);
    ASSERT_NE(St_OptionDoc::WriteLineLength, nullptr);
    St_OptionDoc::WriteLineLength->SetValue(72);

    TARVStepLoader();
    EXPECT_EQ(St_System::Instance.startCount(), 2);
    // The second start registered the defaults again.
    EXPECT_EQ(TARVOptionUtils::GetIntValue(St_OptionDoc::WriteLineLength), -1);

    TARVStepUnloader();
    EXPECT_EQ(St_System::Instance.startCount(), 1);
    TARVStepUnloader();
    EXPECT_EQ(St_System::Instance.startCount(), 0);
}

// A stop without a start leaves the count negative.
TEST(Engine, CountHasNoLowerBound) {
    ASSERT_EQ(St_System::Instance.startCount(), 0);
    EXPECT_EQ(TARVStepUnloader(), 0);
    EXPECT_EQ(St_System::Instance.startCount(), -1);
    EXPECT_EQ(TARVStepLoader(), 0);
    EXPECT_EQ(St_System::Instance.startCount(), 0);
}

TEST(Engine, LoaderCopiesTheArchitectureBackup) {
    TARVArchitecture_fct = nullptr;
    TARVArchitecture_fctBackup = &architectureProbe;
    TARVStepLoader();
    EXPECT_EQ(TARVArchitecture_fct, &architectureProbe);
    TARVStepUnloader();
    TARVArchitecture_fct = nullptr;
    TARVArchitecture_fctBackup = nullptr;
}

TEST(Engine, MarkerNameAndCopy) {
    EXPECT_EQ(St_System::Instance.markerName(), "Zunto");
    EXPECT_STREQ(St_System::Instance.shortName(), "Zunto");
    St_System engine;
    engine.startEngine();
    engine.startEngine();
    St_System copy(engine);
    EXPECT_EQ(copy.startCount(), 2);
    EXPECT_EQ(copy.markerName(), "Zunto");
    St_System assigned;
    assigned = engine;
    EXPECT_EQ(assigned.startCount(), 2);
}

namespace {
double halve(double d) { return d / 2; }
bool accept(double) { return true; }
} // namespace

TEST(Engine, HooksStartNullAndReset) {
    EXPECT_EQ(St_FuncCallBacks::tolCallBack, nullptr);
    St_FuncCallBacks::tolCallBack = &halve;
    St_FuncCallBacks::unitCallBack = &accept;
    St_FuncCallBacks::reset();
    EXPECT_EQ(St_FuncCallBacks::hdrCallBack, nullptr);
    EXPECT_EQ(St_FuncCallBacks::tolCallBack, nullptr);
    EXPECT_EQ(St_FuncCallBacks::unitCallBack, nullptr);
}

TEST(LogMgr, OpenReopenAndReset) {
    EXPECT_EQ(St_LogMgr::logMgr.getFilePtr(), nullptr);
    char path[] = "/tmp/zunto_log_XXXXXX";
    const int fd = mkstemp(path);
    ASSERT_GE(fd, 0);
    close(fd);
    {
        St_LogMgr log(path);
        ASSERT_NE(log.getFilePtr(), nullptr);
        std::fputs("first\n", log.getFilePtr());
        // No path: the open file is closed and none is open.
        EXPECT_FALSE(log.openFile(nullptr));
        EXPECT_EQ(log.getFilePtr(), nullptr);
        log.reset();
        // Append mode keeps what was written.
        EXPECT_TRUE(log.openFile(path));
        std::fputs("second\n", log.getFilePtr());
    } // the destructor closes the second file
    std::FILE* f = std::fopen(path, "r");
    ASSERT_NE(f, nullptr);
    char buf[64] = {0};
    const size_t n = std::fread(buf, 1, sizeof buf - 1, f);
    std::fclose(f);
    EXPECT_EQ(std::string(buf, n), "first\nsecond\n");
    std::remove(path);

    St_LogMgr bad("/nonexistent-folder/zunto.log");
    EXPECT_EQ(bad.getFilePtr(), nullptr);
    EXPECT_FALSE(bad.openFile("/nonexistent-folder/zunto.log"));
}
