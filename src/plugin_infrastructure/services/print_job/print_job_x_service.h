#pragma once

// The print-job queue's service. Long-lived, one per process, reached
// through printJobXService().
class PrintJobXService {
public:
    PrintJobXService() = default;
    virtual ~PrintJobXService() = default;
    PrintJobXService(const PrintJobXService &) = delete;
    PrintJobXService &operator=(const PrintJobXService &) = delete;
};
