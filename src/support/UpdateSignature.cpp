#include "support/UpdateSignature.h"

#include <QCryptographicHash>

#include <openssl/bio.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

namespace UpdateSignature {

bool ChecksumMatches(const QByteArray& data, const QString& md5Hex)
{
    const QByteArray digest = QCryptographicHash::hash(data, QCryptographicHash::Md5).toHex();
    return QString::fromLatin1(digest).compare(md5Hex.trimmed(), Qt::CaseInsensitive) == 0;
}

bool SignatureMatches(const QByteArray& data, const QString& base64Signature, const QByteArray& publicKeyPem)
{
    const QByteArray::FromBase64Result decoded =
        QByteArray::fromBase64Encoding(base64Signature.trimmed().toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (base64Signature.trimmed().isEmpty() || !decoded || decoded.decoded.isEmpty())
        return false;
    const QByteArray signature = decoded.decoded;

    std::unique_ptr<BIO, decltype(&BIO_free)> pem(BIO_new_mem_buf(publicKeyPem.constData(), int(publicKeyPem.size())),
                                                  &BIO_free);
    if (!pem)
        return false;
    std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(PEM_read_bio_PUBKEY(pem.get(), nullptr, nullptr, nullptr),
                                                            &EVP_PKEY_free);
    if (!key || EVP_PKEY_get_base_id(key.get()) != EVP_PKEY_DSA)
        return false;
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> context(EVP_MD_CTX_new(), &EVP_MD_CTX_free);
    if (!context || EVP_DigestVerifyInit(context.get(), nullptr, EVP_sha1(), nullptr, key.get()) != 1)
        return false;
    const QByteArray sha1 = QCryptographicHash::hash(data, QCryptographicHash::Sha1);
    return EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char*>(signature.constData()),
                            size_t(signature.size()), reinterpret_cast<const unsigned char*>(sha1.constData()),
                            size_t(sha1.size())) == 1;
}

} // namespace UpdateSignature
