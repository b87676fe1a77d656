#pragma once

#include <functional>

// Makes the connected model's cloud configuration current for the main window.
class CloudConfigurationRefresh
{
public:
    virtual ~CloudConfigurationRefresh() = default;
    // done runs once, on the main thread: at once when a configuration is at hand, else
    // when the fetch ends, with success or failure.
    virtual void getCloudDeviceDisposition(std::function<void()> done) = 0;
};
