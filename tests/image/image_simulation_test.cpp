// The image and file exports against the simulated camera system: images
// saved into files and memory, device files written and read back.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "brisquel.h"
#include "vantoro_sim/control.h"

#if defined(_WIN32)
#  include <process.h>
#else
#  include <unistd.h>
#endif

namespace {

// A handle to the first simulated GigE camera; the simulation knows a
// device by its header alone.
void* OpenCamera() {
    // Checks with EXPECT because ASSERT cannot be used in a function that returns a value. If
    // creation fails, the caller carries on with whatever the handle holds, null at first.
    HostDeviceClusterNew cluster;
    std::memset(&cluster, 0, sizeof cluster);
    cluster.stHeader.nTLayerType = 1;
    cluster.stHeader.nMacAddrHigh = 0x00000C3Au;
    cluster.stHeader.nMacAddrLow = 0x51A00010u;
    void* handle = nullptr;
    EXPECT_EQ(BRQ_CreateHandleNew(&handle, &cluster), 0u);
    return handle;
}

// A value the simulation did not hand out, expected to be answered with kErrBadHandle.
void* const kBadHandle = reinterpret_cast<void*>(uintptr_t{0x1000});

// Binary mode keeps Windows from translating line ends, which would break a byte comparison. A
// file that cannot be opened reads as an empty string.
std::string ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A file name of the running test's own: two test programs hold these
// tests, and CTest may run them at once.
std::string OwnFileName(const char* extension) {
#if defined(_WIN32)
    const int process = _getpid();
#else
    const int process = static_cast<int>(getpid());
#endif
    // Is null outside a running test, so this must be called from within a test body.
    const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
    return std::string("brisquel-") + test->test_suite_name() + "-" + test->name() + "-" + std::to_string(process) +
           extension;
}

TEST(Simulation, SaveImageToFileWritesAPortablePixmap) {
    void* camera = OpenCamera();
    const std::filesystem::path dir = std::filesystem::temp_directory_path();
    const std::string path = (dir / OwnFileName(".ppm")).string();
    // Clears a leftover from an earlier run whose process number was the same; a missing file is
    // no error.
    std::filesystem::remove(path);

    const uint8_t pixels[2 * 3 * 3] = {255, 0, 0, 0, 255, 0, 0, 0, 255, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    HostSaveImageToFileCluster cluster{};
    cluster.nFileParam1 = 1;  // PPM
    // 18 bytes, which must match 3 x 2 pixels of 3 bytes each; one byte less is refused further
    // down.
    cluster.nFileParam2 = sizeof pixels;
    cluster.nFileParam3 = 3;  // width
    cluster.nFileParam4 = 2;  // height
    // Counts are compared with a starting value, so saves made by earlier tests in the same
    // process do not matter.
    const std::size_t savedBefore = vsim::SavedFileCount();
    ASSERT_EQ(BRQ_SaveImageToFile(camera, const_cast<uint8_t*>(pixels), &cluster, path.c_str()), 0u);

    // The pixels contain zeros, so the string needs the explicit length. The file is 11 bytes of
    // header and 18 of pixels, 29 in all.
    const std::string expected = "P6\n3 2\n255\n" + std::string(reinterpret_cast<const char*>(pixels), sizeof pixels);
    EXPECT_EQ(ReadFile(path), expected);
    ASSERT_EQ(vsim::SavedFileCount(), savedBefore + 1);
    const vsim::SavedImage saved = vsim::SavedImageAt(vsim::SavedImageCount() - 1);
    EXPECT_STREQ(saved.path, path.c_str());
    EXPECT_EQ(saved.bytes, expected.size());
    std::filesystem::remove(path);

    HostSaveImageToFileCluster wrongSize = cluster;
    wrongSize.nFileParam2 = sizeof pixels - 1;
    EXPECT_EQ(BRQ_SaveImageToFile(camera, const_cast<uint8_t*>(pixels), &wrongSize, path.c_str()), vsim::kErrParameter);
    // The folder does not exist, so the parameters are good and opening the file is what fails.
    const std::string unwritable = (dir / "brisquel-no-such-folder" / "x.ppm").string();
    EXPECT_EQ(BRQ_SaveImageToFile(camera, const_cast<uint8_t*>(pixels), &cluster, unwritable.c_str()), vsim::kErrFile);
    EXPECT_EQ(BRQ_SaveImageToFile(kBadHandle, const_cast<uint8_t*>(pixels), &cluster, path.c_str()),
              vsim::kErrBadHandle);
    EXPECT_EQ(vsim::SavedFileCount(), savedBefore + 1) << "failed saves are not recorded";
}

TEST(Simulation, DeviceFileReadsBackWhatWasWritten) {
    void* camera = OpenCamera();
    std::vector<uint8_t> data(1000);
    for (std::size_t i = 0; i < data.size(); ++i) {
        // Multiplying by 7 steps through all 256 byte values before repeating, so a shifted or
        // shortened copy does not match.
        data[i] = static_cast<uint8_t>(i * 7 + 1);
    }
    char name[] = "UserSet1";
    HostFileAccessCluster cluster{};
    // The first reserved word carries the buffer's length in bytes, for writing and for reading
    // alike.
    cluster.nReserved[0] = static_cast<uint32_t>(data.size());
    ASSERT_EQ(BRQ_FileAccessWrite(camera, name, data.data(), &cluster), 0u);
    EXPECT_GE(vsim::DeviceFileCount(), 1u);

    std::vector<uint8_t> back(data.size(), 0);
    ASSERT_EQ(BRQ_FileAccessRead(camera, name, back.data(), &cluster), 0u);
    EXPECT_EQ(back, data);

    // A shorter buffer gets the file's first bytes and nothing beyond.
    std::vector<uint8_t> part(16, 0xEE);
    HostFileAccessCluster partial{};
    partial.nReserved[0] = 10;
    ASSERT_EQ(BRQ_FileAccessRead(camera, name, part.data(), &partial), 0u);
    EXPECT_EQ(std::vector<uint8_t>(part.begin(), part.begin() + 10),
              std::vector<uint8_t>(data.begin(), data.begin() + 10));
    // The buffer has 16 bytes but 10 were announced. The file's own byte here would be 10 * 7 + 1
    // = 71, so 0xEE shows that copying stopped in time.
    EXPECT_EQ(part[10], 0xEE);

    char unknown[] = "UserSet9-never-written";
    EXPECT_EQ(BRQ_FileAccessRead(camera, unknown, back.data(), &cluster), vsim::kErrNoDevice);
    EXPECT_EQ(BRQ_FileAccessWrite(kBadHandle, name, data.data(), &cluster), vsim::kErrBadHandle);
}

TEST(Simulation, SavesConversionsAndOtherCallsAnswerForASimulatedHandle) {
    void* camera = OpenCamera();
    const uint8_t source[40] = {9, 8, 7, 6, 5, 4, 3, 2, 1};
    uint8_t destination[24] = {};

    // Into memory: the smaller of source length and capacity is copied.
    HostSaveImageCluster save{};
    save.nSaveParam1 = sizeof source;
    save.nSaveParam2 = sizeof destination;
    // A value no copy could produce here, so the length read below must have come from the call.
    save.nSaveParam5 = 0xDEADBEEFu;
    const std::size_t savesBefore = vsim::SavedImageCount();
    EXPECT_EQ(BRQ_SaveImage(const_cast<uint8_t*>(source), destination, &save), 0u) << "no handle needed";
    // The source has 40 bytes and the destination 24, so 24 are copied. With a source length of 5
    // below, the source is the smaller and 5 comes back.
    EXPECT_EQ(save.nSaveParam5, sizeof destination);
    EXPECT_EQ(std::memcmp(destination, source, sizeof destination), 0);
    save.nSaveParam1 = 5;
    EXPECT_EQ(BRQ_SaveImageEx2(camera, const_cast<uint8_t*>(source), destination, &save), 0u);
    EXPECT_EQ(save.nSaveParam5, 5u);
    EXPECT_EQ(BRQ_SaveImageEx2(kBadHandle, const_cast<uint8_t*>(source), destination, &save), vsim::kErrBadHandle);
    // Two saves succeeded; the one with the bad handle is not counted.
    EXPECT_EQ(vsim::SavedImageCount(), savesBefore + 2);

    HostPixelConvertCluster convert{};
    convert.nConvParam4 = 12;
    convert.nConvParam5 = sizeof destination;
    EXPECT_EQ(BRQ_ConvertPixelType(camera, const_cast<uint8_t*>(source), destination, &convert), 0u);
    EXPECT_EQ(convert.nConvParam6, 12u);

    float points[30] = {};
    HostPointCloudCluster cloud{};
    cloud.nCloudParam4 = sizeof points;
    EXPECT_EQ(BRQ_SavePointCloudData(camera, points, nullptr, &cloud), 0u);
    // 30 floats are 120 bytes, and at three floats a point that makes 10.
    EXPECT_EQ(cloud.nCloudParam6, 10u);

    HostDisplayFrameCluster display{};
    HostRecordingCluster recording{};
    HostInputFrameCluster input{};
    // With cleared clusters these calls succeed without data, so the later refusals come from the
    // handle and not from the null pointers.
    EXPECT_EQ(BRQ_DisplayOneFrame(camera, nullptr, nullptr, &display), 0u);
    EXPECT_EQ(BRQ_StartRecord(camera, nullptr, &recording), 0u);
    EXPECT_EQ(BRQ_InputOneFrame(camera, nullptr, &input), 0u);
    EXPECT_EQ(BRQ_DisplayOneFrame(kBadHandle, nullptr, nullptr, &display), vsim::kErrBadHandle);
    EXPECT_EQ(BRQ_StartRecord(kBadHandle, nullptr, &recording), vsim::kErrBadHandle);
    EXPECT_EQ(BRQ_InputOneFrame(kBadHandle, nullptr, &input), vsim::kErrBadHandle);
    EXPECT_EQ(BRQ_ConvertPixelType(kBadHandle, nullptr, nullptr, &convert), vsim::kErrBadHandle);
    EXPECT_EQ(BRQ_SavePointCloudData(kBadHandle, nullptr, nullptr, &cloud), vsim::kErrBadHandle);
}

}  // namespace
