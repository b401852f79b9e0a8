/*
 * Checks a package against its MD5 checksum and its DSA signature, from bytes in memory or from a
 * file. Both forms make a digest first and share one helper to judge it, so they agree on the same
 * content. The two checks do not depend on each other, and input that cannot be read or decoded
 * answers false.
 */
#include "support/UpdateSignature.h"

#include <QCryptographicHash>
#include <QFile>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>
#include <optional>

namespace {

// The file's digest, read in pieces; none when it cannot be read whole.
std::optional<QByteArray> fileDigest(const QString& path, QCryptographicHash::Algorithm algorithm)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QCryptographicHash hash(algorithm);
    // The file is hashed as a stream, so a large package is not held in memory. The file's own
    // error is asked as well, so that a digest of a part is not taken for the whole.
    if (!hash.addData(&file) || file.error() != QFileDevice::NoError)
        return std::nullopt;
    return hash.result();
}

bool md5Matches(const QByteArray& digest, const QString& md5Hex)
{
    // The 16 bytes become 32 hex digits; letter case and blanks around the expected text do not
    // matter, and an empty text does not match.
    return QString::fromLatin1(digest.toHex()).compare(md5Hex.trimmed(), Qt::CaseInsensitive) == 0;
}

// Verifies the signature over the package's 20-byte SHA-1.
bool digestSignatureMatches(const QByteArray& sha1, const QString& base64Signature, const QByteArray& publicKeyPem)
{
    // Without the abort option Qt skips characters that are not base64 and decodes the rest.
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(base64Signature.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (base64Signature.trimmed().isEmpty() || !decoded || decoded.decoded.isEmpty())
        return false;
    const QByteArray signature = decoded.decoded;

    // The BIO reads the caller's bytes in place, so publicKeyPem has to live as long as it does.
    std::unique_ptr<BIO, decltype(&BIO_free)> pem(BIO_new_mem_buf(publicKeyPem.constData(), int(publicKeyPem.size())),
                                                  &BIO_free);
    if (!pem)
        return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(PEM_read_bio_PUBKEY(pem.get(), nullptr, nullptr, nullptr),
                                                            &EVP_PKEY_free);
    // A key of another kind is refused here, even if it could verify a signature.
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_DSA)
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    // The message given to this SHA-1 verification is itself the SHA-1 of the package, so the
    // signature covers a hash of the hash. A signer has to hash twice too.
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha1(), nullptr, key.get()) != 1)
        return false;
    // The answer is 1 for a match, 0 for a mismatch and may be negative on an error, so it is
    // compared with 1 and not taken as a bool.
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            size_t(signature.size()), reinterpret_cast<const unsigned char*>(sha1.constData()),
                            size_t(sha1.size())) == 1;
}

} // namespace

namespace UpdateSignature {

bool ChecksumMatches(const QByteArray& data, const QString& md5Hex)
{
    return md5Matches(QCryptographicHash::hash(data, QCryptographicHash::Md5), md5Hex);
}

bool FileChecksumMatches(const QString& path, const QString& md5Hex)
{
    const std::optional<QByteArray> digest = fileDigest(path, QCryptographicHash::Md5);
    return digest && md5Matches(*digest, md5Hex);
}

bool SignatureMatches(const QByteArray& data, const QString& base64Signature, const QByteArray& publicKeyPem)
{
    return digestSignatureMatches(QCryptographicHash::hash(data, QCryptographicHash::Sha1), base64Signature,
                                  publicKeyPem);
}

bool FileSignatureMatches(const QString& path, const QString& base64Signature, const QByteArray& publicKeyPem)
{
    const std::optional<QByteArray> sha1 = fileDigest(path, QCryptographicHash::Sha1);
    return sha1 && digestSignatureMatches(*sha1, base64Signature, publicKeyPem);
}

} // namespace UpdateSignature
