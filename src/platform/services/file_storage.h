#pragma once
#include <string>

#include "platform/engine/services.h"

// The real file system under a data folder.
class FileStorage : public Storage {
public:
    explicit FileStorage(std::string dataFolder) : dataFolder_(std::move(dataFolder)) {}
    std::string DataFolder() const override { return dataFolder_; }
    bool Exists(const std::string& path) const override;
    std::optional<std::vector<uint8_t>> ReadFile(const std::string& path, size_t maxBytes,
                                                 std::string* error) const override;
    bool WriteFileAtomic(const std::string& path, const std::vector<uint8_t>& data, std::string* error) override;
    bool CreateDirectories(const std::string& path, std::string* error) override;
    bool Remove(const std::string& path, std::string* error) override;
    bool Rename(const std::string& from, const std::string& to, std::string* error) override;
    std::vector<std::string> List(const std::string& folder) const override;
    std::optional<int64_t> SecondsSinceWritten(const std::string& path) const override;
    bool ReadOnly() const override;

protected:
    // One write(2) call; a test double can fail it half way.
    virtual long WriteSome(int fd, const uint8_t* data, size_t size);

private:
    // Whether `path` lies in the data folder (or is it): kept the user's alone.
    bool InDataFolder(const std::string& path) const;
    std::string dataFolder_;
};
