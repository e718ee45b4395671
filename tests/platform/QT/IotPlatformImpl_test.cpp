#include "IotPlatformImpl.h"

#include <gtest/gtest.h>
#include <openssl/evp.h>
#include <openssl/hmac.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <string>
#include <vector>

#include "IotAppUtils.h"
#include "platform_test_support.h"

namespace {

using hxtest::errors;
using hxtest::LogCapture;

constexpr char kSignFailed[] =
    "(IotPlatformImpl::signString): ignore string to sign due to decrypt appSecret failed.";
constexpr char kRsa[] = "(IIotPlatformImpl::opensslRsaDecrypt): ";

class PlatformTest : public ::testing::Test {
 protected:
  std::string path(const char* name = "settings.ini") const {
    return dir_.filePath(name).toStdString();
  }
  // A platform of its own over a fresh settings file and the built-in secrets.
  std::unique_ptr<IotPlatformImpl> make(
      const hxcore::detail::StoredSecrets& secrets = hxcore::detail::builtInSecrets()) {
    return std::make_unique<IotPlatformImpl>(path(), secrets);
  }
  QTemporaryDir dir_;
};

std::string opensslHmacSha1(const std::string& key, const std::string& data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int length = 0;
  HMAC(EVP_sha1(), key.data(), static_cast<int>(key.size()),
       reinterpret_cast<const unsigned char*>(data.data()), data.size(), digest, &length);
  return std::string(reinterpret_cast<char*>(digest), length);
}

std::string hex(const std::string& bytes) {
  std::string out;
  char two[3];
  for (const char c : bytes) {
    std::snprintf(two, sizeof(two), "%02x", static_cast<unsigned char>(c));
    out += two;
  }
  return out;
}

// --- settings file ---------------------------------------------------------

TEST_F(PlatformTest, ConfigValueNeverWrittenIsEmpty) {
  EXPECT_EQ(make()->getConfigValue("missing"), "");
}

TEST_F(PlatformTest, ConfigValueIsOnDiskWhenSetReturns) {
  auto platform = make();
  EXPECT_TRUE(platform->setConfigValue("server", "eu-1"));
  EXPECT_EQ(platform->getConfigValue("server"), "eu-1");
  EXPECT_NE(hxtest::readFile(path()).find("server=eu-1"), std::string::npos);
}

TEST_F(PlatformTest, NonAsciiValueIsStoredAsUtf8AndReadBackByAFreshObject) {
  const std::string value = "caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87";
  make()->setConfigValue("name", value);
  EXPECT_NE(hxtest::readFile(path()).find("name=" + value), std::string::npos);
  EXPECT_EQ(make()->getConfigValue("name"), value);
}

TEST_F(PlatformTest, ValuesTheIniWriterCannotHoldSurviveTheFile) {
  const std::string emoji = "smile \xF0\x9F\x98\x80 and \xC3\xA9";
  const std::string notUtf8 = std::string("\xFF\xFE raw \x80", 8);
  const std::string lookalike = "@ByteArray(not bytes)";
  {
    auto platform = make();
    platform->setConfigValue("emoji", emoji);
    platform->setConfigValue("raw", notUtf8);
    platform->setConfigValue("lookalike", lookalike);
    platform->setConfigValue("key \xF0\x9F\x98\x80", "v");
  }
  auto fresh = make();
  EXPECT_EQ(fresh->getConfigValue("emoji"), emoji);
  EXPECT_EQ(fresh->getConfigValue("raw"), notUtf8);
  EXPECT_EQ(fresh->getConfigValue("lookalike"), lookalike);
  EXPECT_EQ(fresh->getConfigValue("key \xF0\x9F\x98\x80"), "v");
  EXPECT_NE(hxtest::readFile(path()).find("emoji=@ByteArray("), std::string::npos);
}

TEST_F(PlatformTest, UnwritableSettingsStillAcceptValues) {
  LogCapture log;
  IotPlatformImpl platform("/proc/hxcore-no-such-dir/settings.ini",
                           hxcore::detail::builtInSecrets());
  EXPECT_EQ(
      log.count(
          1,
          "(IotPlatformImpl::IotPlatformImpl): ini path=/proc/hxcore-no-such-dir/settings.ini 0"),
      1u);
  EXPECT_TRUE(platform.setConfigValue("k", "v"));
}

TEST(PlatformSettingsPath, IsTheCurrentDirectoryWithoutAnApplication) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  LogCapture log;
  IotPlatformImpl platform;
  EXPECT_EQ(platform.settingsFilePath(),
            QDir::current().absoluteFilePath(".iot_smart_config.ini").toStdString());
  EXPECT_EQ(log.count(1, "(IotPlatformImpl::IotPlatformImpl): ini path=./.iot_smart_config.ini "),
            1u);
}

TEST(PlatformSettingsPath, IsTheApplicationsDirectoryWithAnApplication) {
  int argc = 1;
  char name[] = "hxcore_platform_test";
  char* argv[] = {name, nullptr};
  QCoreApplication app(argc, argv);
  IotPlatformImpl platform;
  EXPECT_EQ(platform.settingsFilePath(),
            QCoreApplication::applicationDirPath().toStdString() + "/.iot_smart_config.ini");
}

// --- stored values -----------------------------------------------------------

TEST_F(PlatformTest, AppKeyIsEmptyUntilSet) {
  auto platform = make();
  EXPECT_EQ(platform->getAppKey(), "");
  platform->setAppKey("k-1");
  platform->setSpareString("k-2");
  EXPECT_EQ(platform->getAppKey(), "k-1");
}

// --- signing -----------------------------------------------------------------

TEST_F(PlatformTest, SignsWithHmacSha1UnderTheDecryptedSecret) {
  const std::string secret = "application secret 0123456789";
  auto platform = make();
  platform->setEncryptedAppSecret(hxtest::encryptedForLibrary(secret));
  for (const std::string& text : {std::string(), std::string("a=1&b=2"), std::string(1000, 'x')}) {
    const std::string expected = opensslHmacSha1(secret, text);
    const std::string b64 = platform->signString(text, true);
    EXPECT_EQ(b64, hxtest::base64Of(expected));
    EXPECT_EQ(b64.size(), 28u);
    EXPECT_EQ(b64.back(), '=');
    EXPECT_EQ(platform->signString(text, false), hex(expected));
  }
}

TEST_F(PlatformTest, SignsTheRfc2202Cases) {
  struct Case {
    std::string key;
    std::string data;
    const char* digest;
  };
  std::string key25;
  for (char c = 1; c <= 25; ++c) key25 += c;
  const Case cases[] = {
      {std::string(20, '\x0b'), "Hi There", "b617318655057264e28bc0b6fb378c8ef146be00"},
      {"Jefe", "what do ya want for nothing?", "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79"},
      {std::string(20, '\xaa'), std::string(50, '\xdd'),
       "125d7342b9ac11cd91a39af48aa17b4f63f175d3"},
      {key25, std::string(50, '\xcd'), "4c9007f4026250c6bc8414f9bf50c86c2d7235da"},
      {std::string(20, '\x0c'), "Test With Truncation", "4c1a03424b55e07fe7f27be1d58bb9324a9a5a04"},
      {std::string(80, '\xaa'), "Test Using Larger Than Block-Size Key - Hash Key First",
       "aa4ae5e15272d00e95705637ce8a3b55ed402112"},
      {std::string(80, '\xaa'),
       "Test Using Larger Than Block-Size Key and Larger Than One Block-Size Data",
       "e8e99d0f45237d786d6bbaa7965c7808bbff1a91"},
  };
  for (const Case& c : cases) {
    auto platform = make();  // the secret is fixed once derived: one object per case
    platform->setEncryptedAppSecret(hxtest::encryptedForLibrary(c.key));
    EXPECT_EQ(platform->signString(c.data, false), c.digest);
  }
}

TEST_F(PlatformTest, KeepsTheFirstDerivedSecret) {
  auto platform = make();
  platform->setEncryptedAppSecret(hxtest::encryptedForLibrary("first"));
  const std::string signature = platform->signString("text", true);
  platform->setEncryptedAppSecret(hxtest::encryptedForLibrary("second"));
  EXPECT_EQ(platform->signString("text", true), signature);
  EXPECT_EQ(signature, hxtest::base64Of(opensslHmacSha1("first", "text")));
}

TEST_F(PlatformTest, RetriesDerivationUntilItSucceeds) {
  LogCapture log;
  auto platform = make();
  EXPECT_EQ(platform->signString("text", true), "");
  EXPECT_EQ(platform->signString("text", false), "");
  EXPECT_EQ(log.count(4, "ignore string to sign"), 2u);
  platform->setEncryptedAppSecret(hxtest::encryptedForLibrary("late"));
  EXPECT_EQ(platform->signString("text", false), hex(opensslHmacSha1("late", "text")));
}

// --- each failure row: its records, in order, and the empty result -----------

TEST_F(PlatformTest, EmptyEncryptedSecretFails) {
  LogCapture log;
  EXPECT_EQ(make()->signString("text", true), "");
  EXPECT_EQ(errors(log),
            (std::vector<std::string>{std::string(kRsa) + "Invalid ciphertext.", kSignFailed}));
}

TEST_F(PlatformTest, EncryptedSecretThatIsNotBase64Fails) {
  for (const char* bad : {"QUJD=QUJD", "====", "="}) {
    LogCapture log;
    auto platform = make();
    platform->setEncryptedAppSecret(bad);
    EXPECT_EQ(platform->signString("text", true), "");
    EXPECT_EQ(errors(log),
              (std::vector<std::string>{
                  std::string(kRsa) + "Ciphertext[" + std::string(bad) + "] base64 decode failed.",
                  kSignFailed}));
  }
}

TEST_F(PlatformTest, UnloadablePrivateKeyFails) {
  for (const std::string& key :
       {std::string("not a key"), std::string(""),
        std::string("-----BEGIN PRIVATE KEY-----==QUJD==-----END PRIVATE KEY-----==")}) {
    hxtest::ScrambledSecrets stored(&key, "k", "i");
    LogCapture log;
    auto platform = make(stored.secrets());
    platform->setEncryptedAppSecret(hxtest::encryptedForLibrary("secret"));
    EXPECT_EQ(platform->signString("text", true), "");
    EXPECT_EQ(errors(log), (std::vector<std::string>{
                               std::string(kRsa) + "RSA private key load failed.", kSignFailed}));
  }
}

TEST_F(PlatformTest, NonRsaPrivateKeyFails) {
  EVP_PKEY* ec = EVP_EC_gen("P-256");
  BIO* bio = BIO_new(BIO_s_mem());
  PEM_write_bio_PrivateKey(bio, ec, nullptr, nullptr, 0, nullptr, nullptr);
  char* data = nullptr;
  const long size = BIO_get_mem_data(bio, &data);
  const std::string pem =
      hxcore::detail::foldLineBreaks(std::string(data, static_cast<size_t>(size)));
  BIO_free(bio);
  EVP_PKEY_free(ec);
  LogCapture log;
  EXPECT_EQ(IIotPlatformImpl::opensslRsaDecrypt(hxtest::encryptedForLibrary("s"),
                                                hxcore::detail::restoreLineBreaks(pem)),
            "");
  EXPECT_EQ(errors(log),
            (std::vector<std::string>{std::string(kRsa) + "RSA private key load failed."}));
}

// A ciphertext under another key of the same size, made so that the library's
// key does not by chance find valid PKCS #1 padding in it.
std::string ciphertextUnderAnotherKey() {
  const hxtest::Pkey other = hxtest::newRsaKey(2048);
  const std::string pem = hxcore::detail::restoreLineBreaks(
      hxcore::detail::revealStoredString(hxcore::detail::builtInSecrets().privateKey));
  for (;;) {
    const std::string cipher = hxtest::rsaEncrypt(other.get(), "secret");
    // Decrypt raw with the library's key to see the padding it would find.
    BIO* bio = BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()));
    EVP_PKEY* priv = PEM_read_bio_PrivateKey(bio, nullptr, nullptr, nullptr);
    BIO_free(bio);
    EVP_PKEY_CTX* ctx = EVP_PKEY_CTX_new_from_pkey(nullptr, priv, nullptr);
    std::vector<unsigned char> raw(256);
    size_t length = raw.size();
    EVP_PKEY_decrypt_init(ctx);
    EVP_PKEY_CTX_set_rsa_padding(ctx, RSA_NO_PADDING);
    const bool decrypted =
        EVP_PKEY_decrypt(ctx, raw.data(), &length,
                         reinterpret_cast<const unsigned char*>(cipher.data()), cipher.size()) == 1;
    EVP_PKEY_CTX_free(ctx);
    EVP_PKEY_free(priv);
    if (decrypted && !(raw[0] == 0 && raw[1] == 2)) return cipher;
  }
}

TEST_F(PlatformTest, RsaDecryptionFailuresAreReported) {
  const hxtest::Pkey mine = hxtest::publicKeyFromPem(hxtest::secretFile("rsa_public_key.pem"));
  std::string badPadding(256, '\x01');
  badPadding[0] = 0;  // block type 1 is for signatures, never for encryption
  const hxtest::Pkey shortKey = hxtest::newRsaKey(1024);
  const std::string ciphertexts[] = {
      ciphertextUnderAnotherKey(),                                 // wrong key
      hxtest::rsaEncrypt(mine.get(), badPadding, RSA_NO_PADDING),  // wrong padding
      hxtest::rsaEncrypt(shortKey.get(), "secret"),                // wrong length
  };
  for (const std::string& cipher : ciphertexts) {
    LogCapture log;
    auto platform = make();
    platform->setEncryptedAppSecret(hxtest::base64Of(cipher));
    EXPECT_EQ(platform->signString("text", true), "");
    const std::vector<std::string> records = errors(log);
    ASSERT_EQ(records.size(), 2u);
    EXPECT_EQ(records[0].rfind(std::string(kRsa) + "RSA decrypt failed err=-1 ", 0), 0u)
        << records[0];
    EXPECT_GT(records[0].size(),
              std::string(kRsa).size() + std::string("RSA decrypt failed err=-1 ").size());
    EXPECT_EQ(records[1], kSignFailed);
  }
}

TEST_F(PlatformTest, RsaRecordsNameTheInterfacesSourceFile) {
  LogCapture log;
  IIotPlatformImpl::opensslRsaDecrypt("", "");
  ASSERT_EQ(log.records().size(), 1u);
  EXPECT_NE(log.records()[0].text.find("\t[IIotPlatformImpl.cpp:"), std::string::npos);
}

// --- AES -----------------------------------------------------------------------

std::string opensslAes128CbcEncrypt(const std::string& plain) {
  const std::string key = hxtest::secretFile("aes_key.txt");
  const std::string iv = hxtest::secretFile("aes_iv.txt");
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  std::vector<unsigned char> out(plain.size() + 16);
  int n1 = 0, n2 = 0;
  EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr,
                     reinterpret_cast<const unsigned char*>(key.data()),
                     reinterpret_cast<const unsigned char*>(iv.data()));
  EVP_EncryptUpdate(ctx, out.data(), &n1, reinterpret_cast<const unsigned char*>(plain.data()),
                    static_cast<int>(plain.size()));
  EVP_EncryptFinal_ex(ctx, out.data() + n1, &n2);
  EVP_CIPHER_CTX_free(ctx);
  return std::string(reinterpret_cast<char*>(out.data()), static_cast<size_t>(n1 + n2));
}

TEST_F(PlatformTest, AesEncryptsWithTheFirst16BytesOfTheStoredKeyAndIv) {
  auto platform = make();
  for (const std::string& plain : {std::string(), std::string("hello"), std::string(100, 'z')}) {
    EXPECT_EQ(platform->aesEncrypt(plain), hxtest::base64Of(opensslAes128CbcEncrypt(plain)));
  }
}

TEST_F(PlatformTest, AesCiphertextGrowsByWholeBlocks) {
  auto platform = make();
  EXPECT_EQ(platform->aesEncrypt("").size(), 24u);
  EXPECT_EQ(platform->aesEncrypt(std::string(15, 'a')).size(), 24u);
  EXPECT_EQ(platform->aesEncrypt(std::string(16, 'a')).size(), 44u);
}

TEST_F(PlatformTest, AesRoundTripsAnyText) {
  auto platform = make();
  for (const std::string& plain :
       {std::string(), std::string("x"), std::string("\0\1\2binary\0", 10), std::string(16, 'q'),
        std::string(4097, '\xe9')}) {
    EXPECT_EQ(platform->aesDecrypt(platform->aesEncrypt(plain)), plain);
  }
}

TEST_F(PlatformTest, AesDecryptOfAMalformedLastBlockKeepsTheBlocksBeforeIt) {
  auto platform = make();
  const std::string plain(40, 'p');
  std::string cipher;
  hxcore::detail::base64Decode(platform->aesEncrypt(plain), cipher);
  cipher.back() ^= 0x5A;
  EXPECT_EQ(platform->aesDecrypt(hxtest::base64Of(cipher)), plain.substr(0, 32));
}

TEST_F(PlatformTest, AesDecryptOfNothingIsNothingWithoutARecord) {
  LogCapture log;
  EXPECT_EQ(make()->aesDecrypt(""), "");
  EXPECT_TRUE(errors(log).empty());
}

TEST_F(PlatformTest, EmptyStoredAesKeyOrIvFails) {
  const struct {
    const char* key;
    const char* iv;
    const char* record;
  } rows[] = {{"", "0123456789abcdef0123456789abcdef",
               "(IotPlatformImpl::loadAESKeyAndIV): AES key invalid."},
              {"0123456789abcdef0123456789abcdef", "",
               "(IotPlatformImpl::loadAESKeyAndIV): AES iv invalid."}};
  for (const auto& row : rows) {
    hxtest::ScrambledSecrets stored(nullptr, row.key, row.iv);
    auto platform = make(stored.secrets());
    LogCapture log;
    EXPECT_EQ(platform->aesEncrypt("plain"), "");
    EXPECT_EQ(platform->aesDecrypt("AAAAAAAAAAAAAAAAAAAAAA=="), "");
    EXPECT_EQ(platform->aesDecrypt(""), "");
    EXPECT_EQ(errors(log), (std::vector<std::string>(3, row.record)));
  }
}

// --- the device-context record ---------------------------------------------------

TEST_F(PlatformTest, RiskControlInfoFillsThirteenFieldsAndKeepsTheRest) {
  auto platform = make();
  platform->setAppKey("app-key");
  IotZoRiskControlInfo& info = platform->getRiskControlInfo();
  info.setDeviceId("cam-7");
  info.setNetType("5G");
  IotZoRiskControlInfo& again = platform->getRiskControlInfo();
  EXPECT_EQ(&again, &info);
  EXPECT_EQ(again.getDeviceId(), "cam-7");
  EXPECT_EQ(again.getNetType(), "WIFI");
  EXPECT_EQ(again.getAppVersion(), "1.0.0");
  EXPECT_EQ(again.getAppVersionName(), "1.0.0");
  EXPECT_EQ(again.getSdkVersion(), "2.7.4-wexa-qt");
  EXPECT_EQ(again.getAppId(), platform->getExecutableName());
  EXPECT_EQ(again.getAppKey(), "app-key");
  EXPECT_EQ(again.getPlatformName(), "Windows");
  EXPECT_EQ(again.getBrand(), "Microsoft");
  EXPECT_EQ(again.getModel(), platform->getOsVersionName());
  EXPECT_EQ(again.getPlatformVersion(), platform->getOsVersionName());
  EXPECT_EQ(again.getLocale(), platform->getLocale());
  EXPECT_EQ(again.getUseH5Gk(), "true");
  EXPECT_EQ(again.getSignType(), "RSA");
}

TEST_F(PlatformTest, RiskControlInfoAsksThroughTheVirtualOperations) {
  struct Custom : IotPlatformImpl {
    using IotPlatformImpl::IotPlatformImpl;
    std::string getNetworkType() override { return "ETH"; }
    std::string getOsVersionName() override { return "Custom OS"; }
  } platform(path(), hxcore::detail::builtInSecrets());
  EXPECT_EQ(platform.getRiskControlInfo().getNetType(), "ETH");
  EXPECT_EQ(platform.getRiskControlInfo().getModel(), "Custom OS");
  EXPECT_EQ(platform.getRiskControlInfo().getPlatformVersion(), "Custom OS");
}

TEST_F(PlatformTest, ForwardsHostQuestionsToTheProbeObject) {
  auto platform = make();
  EXPECT_EQ(platform->getNetworkType(), "WIFI");
  EXPECT_EQ(platform->getOsVersionName(), IotAppUtils::instance()->getOsVersionName());
  EXPECT_EQ(platform->getExecutableName(), IotAppUtils::instance()->getExecutableName());
  EXPECT_EQ(platform->getLanguageCode(), IotAppUtils::instance()->getLanguageCode());
}

}  // namespace
