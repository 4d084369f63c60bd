/*
 * Wraps an OpenSSL Ed25519 key: the constructor generates it, PEM text comes out through a memory
 * BIO, and Sign makes a one-shot signature. RunSignUpdate writes the private key to a temporary
 * file and runs the signing tool named by VRN_SIGN_UPDATE on it with the description and folder.
 */
#include "support/test_key.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <stdexcept>

namespace vrn::test {

// Generation failure throws, so every constructed TestKey holds a key for the destructor to free.
TestKey::TestKey()
    : key_(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"))
{
    if (key_ == nullptr)
        throw std::runtime_error("cannot make an Ed25519 key");
}

TestKey::~TestKey()
{
    EVP_PKEY_free(key_);
}

namespace {
std::string PemOf(EVP_PKEY* key, bool privatePart = false)
{
    BIO* bio = BIO_new(BIO_s_mem());
    // No cipher or passphrase is passed, so the private key is written unencrypted.
    if (privatePart)
        PEM_write_bio_PrivateKey(bio, key, nullptr, nullptr, 0, nullptr, nullptr);
    else
        PEM_write_bio_PUBKEY(bio, key);
    char* data = nullptr;
    // The pointer refers to the BIO's own buffer, so the text is copied into the string before the
    // BIO is freed.
    const long n = BIO_get_mem_data(bio, &data);
    std::string pem(data, static_cast<std::size_t>(n));
    BIO_free(bio);
    return pem;
}
} // namespace

std::string TestKey::PublicPem() const
{
    return PemOf(key_);
}

std::string TestKey::PrivatePem() const
{
    return PemOf(key_, true);
}

int RunSignUpdate(
    const TestKey& key, const std::string& description, const std::string& folder, std::string* errors)
{
    // Removed on return, only after the tool has ended.
    QTemporaryDir dir;
    if (!dir.isValid())
        throw std::runtime_error("no temporary folder");
    const QString keyFile = dir.filePath(QStringLiteral("release.key"));
    {
        QFile out(keyFile);
        if (!out.open(QIODevice::WriteOnly))
            throw std::runtime_error("cannot write the key file");
        out.write(QByteArray::fromStdString(key.PrivatePem()));
    }
    QProcess process;
    process.start(QString::fromUtf8(VRN_SIGN_UPDATE),
        {keyFile, QString::fromStdString(description), QString::fromStdString(folder)});
    // A timeout or crash throws; a normal exit with any code is returned for the test to check.
    if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit)
        throw std::runtime_error("tools/sign_update did not end");
    if (errors)
        *errors = process.readAllStandardError().toStdString();
    return process.exitCode();
}

std::string X25519PublicPem()
{
    EVP_PKEY* key = EVP_PKEY_Q_keygen(nullptr, nullptr, "X25519");
    std::string pem = PemOf(key);
    EVP_PKEY_free(key);
    return pem;
}

std::string TestKey::Sign(std::string_view data) const
{
    EVP_MD_CTX* ctx = EVP_MD_CTX_new();
    std::string sig(64, '\0');
    std::size_t length = sig.size();
    // Ed25519 takes no separate digest, hence the null digest and the one-shot EVP_DigestSign; any
    // length other than 64 bytes throws.
    const bool ok = EVP_DigestSignInit(ctx, nullptr, nullptr, nullptr, key_) == 1
        && EVP_DigestSign(ctx, reinterpret_cast<unsigned char*>(sig.data()), &length,
               reinterpret_cast<const unsigned char*>(data.data()), data.size())
            == 1;
    EVP_MD_CTX_free(ctx);
    if (!ok || length != 64)
        throw std::runtime_error("cannot sign");
    return sig;
}

} // namespace vrn::test
