// The device check on simulated runtimes: what it logs, and when it answers true.
#include "OrvanCAD/core/CUDAStatus.h"

#include <gtest/gtest.h>

#include <QStringList>

namespace {

struct Device {
    CUDA::DeviceProperties properties;
    std::size_t freeBytes, totalBytes;
};

class FakeRuntime : public CUDA::Runtime
{
public:
    int countError = 0;
    std::vector<Device> devices;
    QString launchError;
    int countedValue = -1; // -1: count the threads the launch covers below n
    mutable std::vector<std::pair<int, int>> launches;

    int GetDeviceCount(int &count) const override
    {
        if (countError == 0)
            count = int(devices.size());
        return countError;
    }
    CUDA::DeviceProperties GetDeviceProperties(int device) const override { return devices.at(device).properties; }
    void GetMemoryInfo(std::size_t &freeBytes, std::size_t &totalBytes) const override
    {
        // The runtime reports the current device: device 0.
        freeBytes = devices.at(0).freeBytes;
        totalBytes = devices.at(0).totalBytes;
    }
    QString RunTestKernel(int blocks, int threads, int n, int &count) const override
    {
        launches.emplace_back(blocks, threads);
        if (!launchError.isEmpty())
            return launchError;
        count = countedValue >= 0 ? countedValue : std::min(blocks * threads, n);
        return {};
    }
};

class CUDAValidateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        CUDA::LogCallback() = [this](const QString &line) { lines << line; };
    }
    void TearDown() override { CUDA::LogCallback() = nullptr; }
    static Device Card(const QString &name, int threads, double freeMB, int major = 7)
    {
        Device device;
        device.properties.name = name;
        device.properties.memoryClockRateKHz = 5001000;
        device.properties.memoryBusWidthBits = 256;
        device.properties.maxThreadsPerBlock = threads;
        device.properties.major = major;
        device.properties.minor = 5;
        device.freeBytes = std::size_t(freeMB * 1e6);
        device.totalBytes = std::size_t(8000 * 1e6);
        return device;
    }
    QStringList lines;
};

TEST_F(CUDAValidateTest, WithoutADriverOneLineAndFalse)
{
    FakeRuntime runtime;
    runtime.countError = 35;
    EXPECT_FALSE(CUDA::Validate(runtime));
    EXPECT_EQ(lines, QStringList{"CUDA::Validate::cudaGetDeviceCount::Error"});

    // The system runtime here has no device (or no runtime compiled in): the same answer.
    lines.clear();
    EXPECT_FALSE(CUDA::Validate());
    EXPECT_EQ(lines.size(), 1);
}

TEST_F(CUDAValidateTest, NoDeviceLogsTheCountOnly)
{
    FakeRuntime runtime;
    EXPECT_FALSE(CUDA::Validate(runtime));
    EXPECT_EQ(lines, QStringList{"CUDA::Validate::Number Of Devices::0"});
}

TEST_F(CUDAValidateTest, WorkingDeviceLogsItsPropertiesAndRunsOneBlock)
{
    FakeRuntime runtime;
    runtime.devices = {Card("Card A", 1024, 3500)};
    EXPECT_TRUE(CUDA::Validate(runtime));
    const QStringList expected = {
        "CUDA::Validate::Number Of Devices::1",
        "CUDA::Validate::Device Number::0",
        "CUDA::Validate::Device Name::Card A",
        "CUDA::Validate::Memory Clock Rate (KHz)::5001000",
        "CUDA::Validate::Memory Bus Width (bits)::256",
        "CUDA::Validate::Max Threads Per Block::1024",
        "CUDA::Validate::Peak Memory Bandwidth (GB/s)::320.064",
        "CUDA::Validate::Major::7",
        "CUDA::Validate::Minor::5",
        "CUDA::Validate::Free Memory (MB)::3500",
        "CUDA::Validate::Total Memory (MB)::8000",
        "CUDA::Validate::TestKernel::Count::100",
    };
    EXPECT_EQ(lines, expected);
    ASSERT_EQ(runtime.launches.size(), 1u);
    EXPECT_EQ(runtime.launches[0], std::make_pair(1, 1024));
}

TEST_F(CUDAValidateTest, RefusalsEndTheCheckBeforeOrAtTheKernel)
{
    struct Case {
        const char *name;
        Device device;
        QString launchError;
        int counted;
        QString lastLine;
        bool launched;
    };
    const std::vector<Case> cases = {
        {"little memory", Card("Small", 1024, 800), {}, -1, "CUDA::Validate::Not Enough Memory Available", false},
        {"old device", Card("Old", 512, 2000, 2), {}, -1, "CUDA::Validate::Invalid Compute Compatibility", false},
        {"failed launch", Card("Broken", 1024, 2000), "no kernel image is available", -1,
         "CUDA::Validate::TestKernel::CUDAError::no kernel image is available", true},
        {"wrong count", Card("Wrong", 1024, 2000), {}, 37, "CUDA::Validate::TestKernel::Wrong Count", true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        lines.clear();
        FakeRuntime runtime;
        runtime.devices = {c.device};
        runtime.launchError = c.launchError;
        runtime.countedValue = c.counted;
        EXPECT_FALSE(CUDA::Validate(runtime));
        ASSERT_FALSE(lines.isEmpty());
        EXPECT_EQ(lines.last(), c.lastLine);
        EXPECT_EQ(runtime.launches.size(), c.launched ? 1u : 0u);
    }
}

TEST_F(CUDAValidateTest, TwoDevicesAreLoggedButOnlyTheFirstIsTested)
{
    FakeRuntime runtime;
    runtime.devices = {Card("First", 64, 2000), Card("Second", 1024, 100, 2)};
    EXPECT_TRUE(CUDA::Validate(runtime));
    EXPECT_EQ(lines.count("CUDA::Validate::Device Name::Second"), 1);
    EXPECT_EQ(lines.last(), "CUDA::Validate::TestKernel::Count::100");
    ASSERT_EQ(runtime.launches.size(), 1u);
    EXPECT_EQ(runtime.launches[0], std::make_pair(2, 64)); // ceil(100 / 64) blocks
}

} // namespace
