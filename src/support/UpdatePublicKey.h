#pragma once
// The DSA public key that update packages are signed for. The private key
// stays with the release process; replace this key with the release key.

inline constexpr char kUpdatePublicKey[] =
    "-----BEGIN PUBLIC KEY-----\n"
    "MIIDQzCCAjYGByqGSM44BAEwggIpAoIBAQDl0lT6hsMqSkPuDWCdq/7Fle534zRU\n"
    "tAkjeDU7BRDzYxh6zZYmw0ghE2F4rvCAtOWtw1AZK0hzsEP/6CmXpL4EccN9OWjW\n"
    "n9yw5i/o9n52ZefsVtK+cXaFvu5M7PL/9cSUtL3wvjcDt9Rp2KcJgwxoix8qWo6x\n"
    "Dhkp4r3JmLnSdWVyK00ocWf5uIrNRwWLkZFZrQUm4PfwEQiurQ90zdaNe+p1w9uh\n"
    "sZF4kqo7+ni0APuha9rSlViQnEB1pQpyvizsP7oqDwfUC1grRfEgdPw8nQoaVFp9\n"
    "xoOsq2kKyLvuy3SVKid33X3dBDmmu7CyDeBLs71WzDHjiQrZG5s9lR13Ah0AvaGo\n"
    "aCQohB1u4mE3cAA3WyQBOLudBeZCLDcPswKCAQEAqcPD6JuucJLubnmqTpzoC6Jz\n"
    "xsD5wOCdYJRPeH3T2bYFJm5JYarCHOpWDcHq3LkMCrFCglw3cyj5/Qeo93oJS3iy\n"
    "xBd5kW9SWx0av2r/40Zsj7TGRAihMb1KGG77XBouYES31NSxFDORqsI1TwLZqXmI\n"
    "TJCpqmc/Fo7+10bVtCFXquOzdTuFdz8zx44AZj4yho84NhOA6KaWVjTnA3wzfjtU\n"
    "WaOjfkjf0/hRj5Q+caD2FUhyGkcz38uPtshQjPJhX84ovVYOK4XRrwtCKesmfzGH\n"
    "lk8MNnroxkgmxNYOpnzhsoZU+m2vzLm4Ns8s7ASiJ2Ic23+moMUNteRGQOmhOQOC\n"
    "AQUAAoIBAF5FyXSLaPFqcjEuBcrlQiHGbezLoyaGXJP2CuZ+IUuzKxmISCizx7gk\n"
    "7716JbxQZq/QsdCGCbpkhv3xWNi2PwYei0a10waH1gR3Iv3QsFrSfkg1xs+3oASj\n"
    "eEJnyGrEuQNoo/WSnCXLG4xToUeiEybnCot5Z0YhLNP+4aHwKNNmTMQZhP2zdbIX\n"
    "J7+MoBYc9p5Lv0uBn9POd0PxQMxC2fV7K5l5+lhoHrCEOn6XfOdF0Ozrmf8jY85j\n"
    "0poOeOqTv9b9th2mqhdosvuz0gUz/1Q+Ih0K3c/bVeYPO7gTaEdkdzGj3ugUSlUB\n"
    "zYocOxVyM+yz/KHS1S9g783F4kT+5aI=\n"
    "-----END PUBLIC KEY-----\n"
    ;
