/*
 * Generates a key pair on construction, hands out its public half as PEM and signs packages with
 * the private half, which stays inside the object. A signature verifies only against the PEM of
 * the same object.
 */
#pragma once
// A DSA key made for the tests, and signatures in the update feed's form:
// Base64 of a DER DSA signature with SHA-1 over the SHA-1 of the package.

#include <QByteArray>
#include <QCryptographicHash>

#include <openssl/bio.h>
#include <openssl/dsa.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

class UpdateSigningKey {
public:
    // DSA needs two stages: the domain parameters first, then a key made from them.
    UpdateSigningKey()
    {
        EVP_PKEY_CTX* paramContext = EVP_PKEY_CTX_new_from_name(nullptr, "DSA", nullptr);
        EVP_PKEY* params = nullptr;
        EVP_PKEY_paramgen_init(paramContext);
        EVP_PKEY_CTX_set_dsa_paramgen_bits(paramContext, 1024);
        EVP_PKEY_paramgen(paramContext, &params);
        EVP_PKEY_CTX* keyContext = EVP_PKEY_CTX_new_from_pkey(nullptr, params, nullptr);
        EVP_PKEY_keygen_init(keyContext);
        EVP_PKEY_keygen(keyContext, &key);
        EVP_PKEY_CTX_free(keyContext);
        EVP_PKEY_free(params);
        EVP_PKEY_CTX_free(paramContext);
    }
    ~UpdateSigningKey() { EVP_PKEY_free(key); }
    // The object owns a raw pointer, so a copy would free the key twice.
    UpdateSigningKey(const UpdateSigningKey&) = delete;
    UpdateSigningKey& operator=(const UpdateSigningKey&) = delete;

    QByteArray publicPem() const
    {
        BIO* out = BIO_new(BIO_s_mem());
        PEM_write_bio_PUBKEY(out, key);
        char* data = nullptr;
        const long size = BIO_get_mem_data(out, &data);
        // The data pointer leads into the BIO's own memory, so the bytes are copied before it is
        // freed.
        QByteArray pem(data, int(size));
        BIO_free(out);
        return pem;
    }

    QString sign(const QByteArray& package) const
    {
        const QByteArray digest = QCryptographicHash::hash(package, QCryptographicHash::Sha1);
        EVP_MD_CTX* context = EVP_MD_CTX_new();
        EVP_DigestSignInit(context, nullptr, EVP_sha1(), nullptr, key);
        size_t size = 0;
        // With no buffer this call only reports the largest possible size.
        EVP_DigestSign(context, nullptr, &size, reinterpret_cast<const unsigned char*>(digest.constData()), 20);
        QByteArray signature(qsizetype(size), 0);
        EVP_DigestSign(context, reinterpret_cast<unsigned char*>(signature.data()), &size,
                       reinterpret_cast<const unsigned char*>(digest.constData()), 20);
        // DER integers vary in length, so the real signature may be shorter than that size.
        signature.truncate(qsizetype(size));
        EVP_MD_CTX_free(context);
        return QString::fromLatin1(signature.toBase64());
    }

private:
    // Starts null so that EVP_PKEY_keygen allocates it.
    EVP_PKEY* key = nullptr;
};
