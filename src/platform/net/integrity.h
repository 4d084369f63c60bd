// Ed25519 signature checks and SHA-256 digests of downloaded data.
#pragma once

#include <string>
#include <string_view>

namespace vrn::platform {

// True when signature is the 64-byte Ed25519 signature of data under the public key,
// given as PEM text (SubjectPublicKeyInfo, "-----BEGIN PUBLIC KEY-----"). A key that
// cannot be read or is not an Ed25519 key verifies nothing.
bool VerifyEd25519Signature(std::string_view data, std::string_view signature, std::string_view publicKeyPem);

// True when the PEM text holds an Ed25519 public key, the only kind that verifies anything.
bool IsEd25519PublicKey(std::string_view publicKeyPem);

// SHA-256 of data as 64 lower-case hexadecimal digits.
std::string Sha256Hex(std::string_view data);

// True when expectedHex (hexadecimal, either case, blanks around it ignored) is the
// SHA-256 of data. An empty or malformed digest matches nothing.
bool MatchesSha256(std::string_view data, std::string_view expectedHex);

} // namespace vrn::platform
