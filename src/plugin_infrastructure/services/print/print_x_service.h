#pragma once

// The terminal's one print service. Long-lived, one per process, reached
// through printXService().
class PrintXService {
public:
    PrintXService() = default;
    virtual ~PrintXService() = default;
    PrintXService(const PrintXService &) = delete;
    PrintXService &operator=(const PrintXService &) = delete;
};
