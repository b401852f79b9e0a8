#pragma once
// The tests a downloaded update package passes before it is handed on: its
// MD5 checksum (a corruption check only) and its DSA signature, the feed's
// form: Base64 of a DER DSA signature, with SHA-1 as its digest, over the
// 20-byte SHA-1 of the package. The file forms read the package in pieces,
// never whole.

#include <QByteArray>
#include <QString>

namespace UpdateSignature {

// True when the hexadecimal MD5 text (any letter case) is the data's digest.
bool ChecksumMatches(const QByteArray& data, const QString& md5Hex);
bool FileChecksumMatches(const QString& path, const QString& md5Hex);
// True only when the signature decodes and verifies against the PEM public key.
bool SignatureMatches(const QByteArray& data, const QString& base64Signature, const QByteArray& publicKeyPem);
bool FileSignatureMatches(const QString& path, const QString& base64Signature, const QByteArray& publicKeyPem);

} // namespace UpdateSignature
