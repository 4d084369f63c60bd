// TestKey: a throwaway Ed25519 key pair, with the signing-tool runner and WaitUntil for tests.
#pragma once

#include <QCoreApplication>
#include <QThread>
#include <chrono>
#include <functional>
#include <string>
#include <string_view>

typedef struct evp_pkey_st EVP_PKEY;

namespace vrn::test {

// A throwaway Ed25519 key pair.
class TestKey {
public:
    TestKey();
    ~TestKey();
    TestKey(const TestKey&) = delete;
    TestKey& operator=(const TestKey&) = delete;

    std::string PublicPem() const;
    std::string PrivatePem() const; // PKCS#8, unencrypted
    std::string Sign(std::string_view data) const; // 64 raw bytes

private:
    EVP_PKEY* key_ = nullptr;
};

// Runs tools/sign_update with the key on the description and the program folder; its exit
// code, and what it printed to standard error in `errors` when given.
int RunSignUpdate(const TestKey& key, const std::string& description, const std::string& folder,
    std::string* errors = nullptr);

// The public key of a fresh X25519 pair: valid PEM, but no signing key.
std::string X25519PublicPem();

// Processes events until the condition holds; false after a generous safety limit.
inline bool WaitUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(2);
    }
    return true;
}

} // namespace vrn::test
