/*
 * Reads an Ed25519 public key from PEM text with OpenSSL and checks signatures with it, and
 * computes or compares SHA-256 digests as lower-case hexadecimal text. OpenSSL objects are held in
 * unique_ptr with the deleters below, so every early return frees them. MatchesSha256 first
 * normalises the expected text and then compares it with the output of Sha256Hex.
 */
#include "platform/net/integrity.h"

#include <cctype>
#include <memory>
#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

namespace vrn::platform {

namespace {

// These deleters let unique_ptr release the key, the memory BIO and the verify context on every
// return path.
struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

constexpr std::size_t kEd25519SignatureSize = 64;

// The Ed25519 public key of the PEM text; none for anything else.
std::unique_ptr<EVP_PKEY, KeyFree> ReadEd25519PublicKey(std::string_view publicKeyPem)
{
    if (publicKeyPem.empty())
        return nullptr;
    std::unique_ptr<BIO, BioFree> bio(
        BIO_new_mem_buf(publicKeyPem.data(), static_cast<int>(publicKeyPem.size())));
    if (!bio)
        return nullptr;
    std::unique_ptr<EVP_PKEY, KeyFree> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    // A readable key of another type, such as RSA, also yields null, so callers treat it like an
    // unreadable key.
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519)
        return nullptr;
    return key;
}

} // namespace

bool IsEd25519PublicKey(std::string_view publicKeyPem)
{
    return ReadEd25519PublicKey(publicKeyPem) != nullptr;
}

bool VerifyEd25519Signature(std::string_view data, std::string_view signature, std::string_view publicKeyPem)
{
    // This is checked first, so a signature of the wrong length fails before any key is parsed.
    if (signature.size() != kEd25519SignatureSize)
        return false;
    const auto key = ReadEd25519PublicKey(publicKeyPem);
    if (!key)
        return false;
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1)
        return false;
    // Ed25519 signs the message itself in one pass; there is no separate digest.
    return EVP_DigestVerify(ctx.get(), reinterpret_cast<const unsigned char*>(signature.data()),
               signature.size(), reinterpret_cast<const unsigned char*>(data.data()), data.size())
        == 1;
}

std::string Sha256Hex(std::string_view data)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    // On failure the result is empty, which MatchesSha256 treats as no match.
    if (EVP_Digest(data.data(), data.size(), digest, &length, EVP_sha256(), nullptr) != 1)
        return {};
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(length * 2);
    for (unsigned int i = 0; i < length; ++i) {
        // Each byte gives two digits, high nibble first: 0xA5 becomes "a5".
        out += kHex[digest[i] >> 4];
        out += kHex[digest[i] & 0xF];
    }
    return out;
}

bool MatchesSha256(std::string_view data, std::string_view expectedHex)
{
    // Bytes at or below 0x20 (space, tab, CR, LF) are trimmed at both ends, so a line read as
    // "…\n" still matches.
    while (!expectedHex.empty() && static_cast<unsigned char>(expectedHex.front()) <= 0x20)
        expectedHex.remove_prefix(1);
    while (!expectedHex.empty() && static_cast<unsigned char>(expectedHex.back()) <= 0x20)
        expectedHex.remove_suffix(1);
    // 64 digits are the 32 bytes of a SHA-256 digest; any other length is malformed.
    if (expectedHex.size() != 64)
        return false;
    std::string expected;
    for (char c : expectedHex) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
        // The digits are lower-cased to compare equal with the lower-case output of Sha256Hex.
        expected += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    const std::string actual = Sha256Hex(data);
    return !actual.empty() && actual == expected;
}

} // namespace vrn::platform
