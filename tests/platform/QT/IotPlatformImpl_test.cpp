// SPDX-License-Identifier: Apache-2.0
#include "IotPlatformImpl.h"

#include <gmock/gmock.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <filesystem>
#include <optional>

#include "IotAppUtils.h"
#include "platform_test_support.h"

namespace {

using namespace hxtest;
using namespace ::testing;
using hxcore::detail::built_in_secrets;
using Records = std::vector<std::string>;

// While set, every block the program frees is searched for these texts first (below).
std::atomic<bool> scanFreedBlocks{false};
std::vector<std::string> secretMarkers;
std::atomic<int> freedSecrets{0};

constexpr char kSignFailed[] =
    "(IotPlatformImpl::signString): ignore string to sign due to decrypt appSecret failed.";
const std::string kRsa = "(IIotPlatformImpl::opensslRsaDecrypt): ";

class PlatformTest : public ::testing::Test {
 protected:
  std::string path() const { return dir_.filePath("settings.ini").toStdString(); }
  // A platform of its own over the settings file and the given secrets.
  auto make(const hxcore::detail::StoredSecrets& s = built_in_secrets()) {
    return std::make_unique<IotPlatformImpl>(path(), s);
  }
  QTemporaryDir dir_;
};

TEST_F(PlatformTest, SettingsAreOnDiskWhenSetReturnsAndSurviveAnyText) {
  // Emoji and bytes that are not UTF-8 are written as "@ByteArray(...)" (Qt's INI writer drops
  // them); a text that only looks like that marker stays text.
  const std::tuple<std::string, std::string, std::string> rows[] = {
      {"name", "caf\xC3\xA9 \xE4\xB8\xAD\xE6\x96\x87", "name=caf\xC3\xA9 \xE4\xB8\xAD"},
      {"emoji", "smile \xF0\x9F\x98\x80 and \xC3\xA9", "emoji=@ByteArray("},
      {"raw", std::string("\xFF\xFE raw \x80", 8), "raw=@ByteArray("},
      {"lookalike", "@ByteArray(not bytes)", "lookalike=@@ByteArray("},
      {"key \xF0\x9F\x98\x80", "v", ""}};
  auto platform = make();
  EXPECT_EQ(platform->getConfigValue("missing"), "");
  for (const auto& [key, value, onDisk] : rows) EXPECT_TRUE(platform->setConfigValue(key, value));
  const std::string file = readFile(path());
  for (const auto& [key, value, onDisk] : rows) {
    EXPECT_NE(file.find(onDisk), std::string::npos) << key;
    EXPECT_EQ(platform->getConfigValue(key), value) << key;
  }
}

TEST_F(PlatformTest, SettingsAreNotWrittenPastATakenLockOrThroughAPlantedLinkAndNothingIsLost) {
  auto platform = make();
  ASSERT_TRUE(platform->setConfigValue("kept", "1"));
  const std::string before = readFile(path()), moved = path() + ".moved", lock = path() + ".lock";
  const std::string refused = "(IotPlatformImpl::setConfigValue): settings file " + path();
  Records records{refused + " not written: its lock " + lock + " could not be taken."};
  LogCapture log;
  ASSERT_TRUE(std::filesystem::create_directory(lock));  // a lock nobody can take
  EXPECT_FALSE(platform->setConfigValue("lost", "2"));
  std::error_code noLink;  // Windows may not let this user make one
  std::filesystem::remove(lock), std::filesystem::rename(path(), moved);
  std::filesystem::create_symlink(moved, path(), noLink);
  if (!noLink) records.push_back(refused + " not written: it is a symbolic link.");
  EXPECT_EQ(platform->setConfigValue("lost", "2"), !!noLink);
  EXPECT_EQ(readFile(moved), before);
  EXPECT_EQ(errors(log), records);
}

TEST(PlatformSettingsPath, IsTheCurrentDirectoryWithoutAnApplicationElseTheApplications) {
  ASSERT_EQ(QCoreApplication::instance(), nullptr);
  LogCapture log;
  EXPECT_EQ(IotPlatformImpl().settingsFilePath(),
            QDir::current().absoluteFilePath(".iot_smart_config.ini").toStdString());
  IotPlatformImpl unwritable("/proc/hxcore-none/s.ini", built_in_secrets());
  EXPECT_FALSE(unwritable.setConfigValue("k", "v"));
  const std::string ini = "(IotPlatformImpl::IotPlatformImpl): ini path=";
  EXPECT_EQ(log.count(1, ini + "./.iot_smart_config.ini "), 1u);
  EXPECT_EQ(log.count(1, ini + "/proc/hxcore-none/s.ini 0"), 1u);
  int argc = 1;
  char* argv[] = {const_cast<char*>("hxcore_platform_test"), nullptr};
  QCoreApplication app(argc, argv);
  EXPECT_EQ(IotPlatformImpl().settingsFilePath(),
            QCoreApplication::applicationDirPath().toStdString() + "/.iot_smart_config.ini");
}

// Keys shorter than the 64-byte block, as long, and longer (hashed first).
TEST_F(PlatformTest, SignsLikeAnIndependentHmacSha1InHexOrBase64) {
  for (const std::string& key :
       {std::string("Jefe"), std::string(64, '\x0b'), std::string(80, '\xaa')}) {
    auto platform = make();  // the secret is fixed once derived: one object per key
    platform->setEncryptedAppSecret(encryptedForLibrary(key));
    for (const std::string& text :
         {std::string("what do ya want for nothing?"), std::string(), std::string(1000, 'x')}) {
      EXPECT_EQ(platform->signString(text, true), base64Of(opensslHmacSha1(key, text)));
    }
    if (key == "Jefe") {
      EXPECT_EQ(platform->signString("what do ya want for nothing?", false),
                "effcdf6ae5eb2fa2d27416d5f184df9c259a7c79");
    }
  }
}

TEST_F(PlatformTest, EachSigningFailureGivesItsRecordsAndNothingUntilASecretIsDerived) {
  // Bad padding, as with another key: block type 1 is for signing.
  std::string badPadding(256, '\x01');
  badPadding[0] = 0;
  const std::string good = encryptedForLibrary("secret");
  const std::string noKey = "RSA private key load failed.", failed = "RSA decrypt failed err=-1 ";
  // A throwaway Ed25519 key, stored folded: loadable, but not RSA.
  const std::string ed25519 =
      "-----BEGIN PRIVATE KEY-----==MC4CAQAwBQYDK2VwBCIEILIK6MhYP3w9ejkk"
      "Q9UCjUeLbgLX3RgXto4tAXhtL/nW==-----END PRIVATE KEY-----==";
  const std::tuple<std::string, std::optional<std::string>, std::string> rows[] = {
      {"", {}, "Invalid ciphertext."},
      {"QUJD=QUJD", {}, "Ciphertext[QUJD=QUJD] base64 decode failed."},
      {good, "-----BEGIN PRIVATE KEY-----==QUJD==-----END PRIVATE KEY-----==", noKey},
      {good, ed25519, noKey},
      {encryptedForLibrary(badPadding, RSA_NO_PADDING), {}, failed},
      {base64Of(badPadding.substr(0, 128)), {}, failed}};  // wrong length
  for (const auto& [encrypted, privateKey, record] : rows) {
    SCOPED_TRACE(encrypted + " / " + privateKey.value_or("built-in key"));
    hxcore::detail::StoredSecrets secrets = built_in_secrets();
    if (privateKey) secrets.privateKey = scrambled(*privateKey);
    LogCapture log;
    auto platform = make(secrets);
    platform->setEncryptedAppSecret(encrypted);
    EXPECT_EQ(platform->signString("text", true), "");
    const Records records = errors(log);
    EXPECT_THAT(records, ElementsAre(StartsWith(kRsa + record), kSignFailed));
    // Only a decrypt failure goes on, with OpenSSL's reason.
    EXPECT_EQ(!records.empty() && records[0].size() > (kRsa + record).size(), record == failed);
    EXPECT_EQ(log.count(4, "unknown error"), 0u);
    EXPECT_EQ(log.count(4, "\t[IIotPlatformImpl.cpp:"), 1u);
    if (privateKey) continue;
    // Derivation is tried again until it succeeds; then the secret stays.
    for (const char* secret : {"secret", "another"}) {
      platform->setEncryptedAppSecret(encryptedForLibrary(secret));
      EXPECT_EQ(platform->signString("text", true), base64Of(opensslHmacSha1("secret", "text")));
    }
  }
}

TEST_F(PlatformTest, FreesNoBlockHoldingTheKeyTheAesKeyAndIvOrTheSecret) {
  const std::string secret = "an application secret longer than a short string";
  secretMarkers = {secret, secretFile("rsa_private_key.pem").substr(40, 32),
                   secretFile("aes_key.txt").substr(0, 16), secretFile("aes_iv.txt").substr(0, 16)};
  auto platform = make();
  platform->setEncryptedAppSecret(encryptedForLibrary(secret));
  scanFreedBlocks = true;
  EXPECT_EQ(platform->signString("text", true), base64Of(opensslHmacSha1(secret, "text")));
  EXPECT_EQ(platform->aesDecrypt(platform->aesEncrypt("text")), "text");
  scanFreedBlocks = false;
  EXPECT_EQ(freedSecrets, 0);
}

// AES-128-CBC under the build's key and IV files (32 characters each).
std::string opensslAes128Cbc(const std::string& plain) {
  const std::string key = secretFile("aes_key.txt"), iv = secretFile("aes_iv.txt");
  std::string out(plain.size() / 16 * 16 + 16, '\0');
  auto* to = reinterpret_cast<unsigned char*>(&out[0]);
  int n = 0, last = 0;
  EVP_CIPHER_CTX* ctx = EVP_CIPHER_CTX_new();
  EXPECT_TRUE(EVP_EncryptInit_ex(ctx, EVP_aes_128_cbc(), nullptr, bytesOf(key), bytesOf(iv)) &&
              EVP_EncryptUpdate(ctx, to, &n, bytesOf(plain), static_cast<int>(plain.size())) &&
              EVP_EncryptFinal_ex(ctx, to + n, &last));
  EVP_CIPHER_CTX_free(ctx);
  return out;
}

TEST_F(PlatformTest, AesUsesTheFirst16BytesOfTheStoredKeyAndIvOrFailsWhenOneIsEmpty) {
  // Whole blocks, a full one of padding after a full block.
  const std::pair<std::string, size_t> rows[] = {
      {"", 24}, {std::string(15, 'a'), 24}, {std::string(16, 'a'), 44},
      {std::string("\0\1\2binary\0", 10), 24}, {std::string(4097, '\xe9'), 5484}};
  auto platform = make();
  for (const auto& [plain, base64Length] : rows) {
    const std::string cipher = platform->aesEncrypt(plain);
    EXPECT_EQ(cipher, base64Of(opensslAes128Cbc(plain)));
    EXPECT_EQ(cipher.size(), base64Length);
    EXPECT_EQ(platform->aesDecrypt(cipher), plain);
  }
  LogCapture log;
  EXPECT_EQ(platform->aesDecrypt(""), "");  // without a record
  const std::string text32 = "0123456789abcdef0123456789abcdef";
  for (const auto& [key, iv] : {std::pair<std::string, std::string>{"", text32}, {text32, ""}}) {
    hxcore::detail::StoredSecrets secrets = built_in_secrets();
    std::tie(secrets.aesKey, secrets.aesIv) = std::make_pair(scrambled(key), scrambled(iv));
    auto broken = make(secrets);
    EXPECT_EQ(broken->aesEncrypt("plain"), "");
    EXPECT_EQ(broken->aesDecrypt("AAAAAAAAAAAAAAAAAAAAAA=="), "");
    EXPECT_EQ(broken->aesDecrypt(""), "");
  }
  Records records(3, "(IotPlatformImpl::loadAESKeyAndIV): AES key invalid.");
  records.resize(6, "(IotPlatformImpl::loadAESKeyAndIV): AES iv invalid.");
  EXPECT_EQ(errors(log), records);
}

TEST_F(PlatformTest, FillsThirteenRecordFieldsThroughTheVirtualOperationsAndForwardsHostQuestions) {
  struct Custom : IotPlatformImpl {
    using IotPlatformImpl::IotPlatformImpl;
    std::string getNetworkType() override { return "ETH"; }
    std::string getOsVersionName() override { return "Custom OS"; }
  } platform(path(), built_in_secrets());
  EXPECT_EQ(platform.getAppKey(), "");
  platform.setAppKey("app-key");
  platform.setSpareString("spare");
  IotZoRiskControlInfo& r = platform.getRiskControlInfo();
  r.setDeviceId("cam-7");  // not one of the thirteen: kept
  r.setNetType("5G");
  EXPECT_EQ(&platform.getRiskControlInfo(), &r);
  EXPECT_EQ(
      (std::vector<std::string>{
          r.getDeviceId(), r.getNetType(), r.getAppVersion(), r.getAppVersionName(),
          r.getSdkVersion(), r.getAppId(), r.getAppKey(), r.getPlatformName(), r.getBrand(),
          r.getModel(), r.getPlatformVersion(), r.getLocale(), r.getUseH5Gk(), r.getSignType()}),
      (std::vector<std::string>{"cam-7", "ETH", "1.0.0", "1.0.0", "2.7.4-wexa-qt",
                                platform.getExecutableName(), "app-key", "Windows", "Microsoft",
                                "Custom OS", "Custom OS", platform.getLocale(), "true", "RSA"}));
  // The host questions are forwarded to the probe object.
  IotAppUtils* probes = IotAppUtils::instance();
  EXPECT_EQ(platform.IotPlatformImpl::getNetworkType(), "WIFI");
  EXPECT_EQ(platform.getLanguageCode(), probes->getLanguageCode());
  EXPECT_EQ(platform.getLocale(), probes->getLocale());
}

}  // namespace

void* operator new(size_t size) {
  if (void* block = std::malloc(size == 0 ? 1 : size)) return block;
  throw std::bad_alloc();
}
void operator delete(void* block) noexcept { std::free(block); }
// Strings and vectors give their blocks back through this one, with the size they asked for.
void operator delete(void* block, size_t size) noexcept {
  const std::string_view bytes(static_cast<const char*>(block), size);
  if (scanFreedBlocks)
    for (const std::string& text : secretMarkers) freedSecrets += bytes.find(text) != bytes.npos;
  std::free(block);
}
