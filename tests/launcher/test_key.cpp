/*
 * Wraps one freshly generated Ed25519 key for tests: the constructor throws if generation fails,
 * the destructor frees the key, PublicPem gives its public half as PEM and Sign gives a 64-byte
 * raw signature. X25519PublicPem gives a public key of another algorithm, made and freed within
 * the call.
 */
#include "test_key.h"

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <stdexcept>

namespace vrn::test {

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
// Writes the public key into a memory BIO and copies out the n bytes it holds; the copy must be
// made before BIO_free, which releases that buffer.
std::string PemOf(EVP_PKEY* key)
{
    BIO* bio = BIO_new(BIO_s_mem());
    PEM_write_bio_PUBKEY(bio, key);
    char* data = nullptr;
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
    // Ed25519 signs the whole message in one pass with no separate digest, so the digest argument
    // is null and EVP_DigestSign is called once.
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
