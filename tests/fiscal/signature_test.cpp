// The fiscal texts and what is derived from the signature: whole cents, the
// receipt signature text, signing, QR data and address, verification code.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "fiscal/fiscal_harness.hpp"
#include "fiscal/registration.hpp"
#include "fiscal/signature.hpp"
#include "store/crypto.hpp"

namespace vk::fiscal {
namespace {

using testing::test_key_pem;
using testing::verifies;

TEST(FiscalCents, RoundsTheDoubleItselfHalvesAwayFromZero) {
  struct Case {
    double amount;
    std::int64_t cents;
  } cases[] = {{12.50, 1250}, {-3.09, -309}, {0.005, 1},   {-0.005, -1}, {-0.0, 0},       {1.005, 100},
               {2.675, 268},  {28.0, 2800},  {-28.0, -2800}, {0.0, 0},   {std::nan(""), 0}, {1e300, INT64_MAX},
               {-1e300, INT64_MIN}};
  for (const auto& c : cases) EXPECT_EQ(fiscal_cents(c.amount), c.cents) << c.amount;
}

TEST(ReceiptSignatureText, ConcatenatesTheFieldsWithTaxesSortedById) {
  std::vector<ReceiptTax> taxes = {{15.5, 515, 3.09, 23.00}, {std::nullopt, 2, 0, 5.00}};
  EXPECT_EQ(receipt_signature_text(321, "FISCALINVOICE", "usd", 85, "2025-03-14T10:22:05", 28.00, taxes, "H"),
            "321FISCALINVOICEUSD852025-03-14T10:22:052800050015.503092300H");
  std::vector<ReceiptTax> credit = {{15.5, 515, -3.09, -23.00}, {std::nullopt, 2, 0, -5.00}};
  EXPECT_EQ(receipt_signature_text(321, "CREDITNOTE", "USD", 85, "2025-03-14T10:22:05", -28.00, credit, std::nullopt),
            "321CREDITNOTEUSD852025-03-14T10:22:05-28000-50015.50-309-2300");
  // No taxes, an empty previous hash, a zero percent, equal ids in builder order.
  EXPECT_EQ(receipt_signature_text(1, "x", "zwg", 2, "d", 1.5, {}, ""), "1XZWG2d150");
  EXPECT_EQ(receipt_tax_text({0.0, 2, 0, 1}), "0.000100");
  std::vector<ReceiptTax> same_id = {{15.5, 515, 1, 2}, {15.50001, 515, 3, 4}};
  EXPECT_EQ(receipt_signature_text(1, "T", "C", 1, "D", 0, same_id, std::nullopt), "1TC1D015.5010020015.50300400");
}

TEST(SignFiscalText, SignsWithPkcs8OrPkcs1KeysDeterministically) {
  for (bool pkcs8 : {true, false}) {
    const std::string key = test_key_pem(pkcs8);
    auto a = sign_fiscal_text("321FISCALINVOICE", key);
    ASSERT_TRUE(a.ok()) << a.error();
    auto b = sign_fiscal_text("321FISCALINVOICE", key);
    EXPECT_EQ(a->signature, b->signature);
    EXPECT_EQ(a->hash, "jErVvQzJuL7YJedn5w053Qs9vf2waw0wEY9JStGjO9w=");  // SHA-256 of the text
    EXPECT_EQ(a->hash.size(), 44u);
    EXPECT_EQ(store::base64_decode(a->signature)->size(), 256u);
    EXPECT_TRUE(verifies("321FISCALINVOICE", a->signature, key));
  }
}

TEST(SignFiscalText, RefusesWhatIsNotAnRsaKey) {
  for (const char* bad : {"", "not a key", "-----BEGIN PRIVATE KEY-----\r\nAAAA\r\n-----END PRIVATE KEY-----\r\n"}) {
    auto r = sign_fiscal_text("x", bad);
    ASSERT_FALSE(r.ok());
    EXPECT_EQ(r.error().rfind("Invalid private key: ", 0), 0u) << r.error();
  }
}

TEST(ReceiptQr, DataIsTheFirstEightBytesOfTheSignaturesMd5) {
  // MD5("abc") = 900150983cd24fb0d6963f7d28e17f72
  EXPECT_EQ(*receipt_qr_data(store::base64_encode("abc")), "900150983CD24FB0");
  auto bad = receipt_qr_data("YWJj=");
  ASSERT_FALSE(bad.ok());
  EXPECT_EQ(bad.error().rfind("Invalid signature base64: ", 0), 0u);
  EXPECT_FALSE(receipt_qr_data("YWI").ok());  // padding must be canonical
}

TEST(ReceiptQr, AddressJoinsBaseDeviceDateNumberAndData) {
  const std::string sig = store::base64_encode("abc");
  EXPECT_EQ(*receipt_qr_url("https://v.test/", 321, "2025-03-14T10:22:05", 85, sig),
            "https://v.test/0000000321140320250000000085900150983CD24FB0");
  EXPECT_EQ(*receipt_qr_url("x", 321, "2025-03-14", 85, sig), *receipt_qr_url("x/", 321, "2025-03-14", 85, sig));
  EXPECT_EQ(receipt_qr_url("", 1, "2025-03-14", 2, sig)->substr(0, 2), "/0");
  EXPECT_EQ(receipt_qr_url("b/", 12345678901, "2025-13-45", 1, sig)->substr(0, 21), "b/1234567890145132025");
  EXPECT_EQ(receipt_qr_url("b/", 1, "0999-+1-+2", 1, sig)->substr(12, 7), "0201999");
  struct Case {
    const char* date;
    const char* error;
  } cases[] = {{"2025-03-1", "Invalid receipt date"},
               {"abcd-03-14", "Invalid receipt year"},
               {"2025-x3-14", "Invalid receipt month"},
               {"2025--3-14", "Invalid receipt month"},
               {"2025-03-1x", "Invalid receipt day"}};
  for (const auto& c : cases) EXPECT_EQ(receipt_qr_url("b/", 1, c.date, 1, sig).error(), c.error) << c.date;
  EXPECT_EQ(receipt_qr_url("b/", 1, "2025-03-14", 1, "!!").error().rfind("Invalid signature base64: ", 0), 0u);
}

TEST(ReceiptQr, VerificationCodeGroupsTheFirstSixteenHexDigits) {
  EXPECT_EQ(receipt_verification_code("0a1b-2c3d4e5f6a7b8c9d"), "0A1B-2C3D-4E5F-6A7B");
  EXPECT_EQ(receipt_verification_code("900150983CD24FB0"), "9001-5098-3CD2-4FB0");
  EXPECT_EQ(receipt_verification_code("abc"), "ABC");
  EXPECT_EQ(receipt_verification_code("zz"), "");
}

TEST(DeviceIdentity, CommonNamePadsTheDeviceIdToTenDigits) {
  EXPECT_EQ(device_common_name("SN-1", 1234567), "ZIMRA-SN-1-0001234567");
  EXPECT_EQ(device_common_name("SN-1", 12345678901), "ZIMRA-SN-1-12345678901");
  EXPECT_EQ(device_common_name("", 42), "ZIMRA--0000000042");
  EXPECT_EQ(pad10(-42), "-000000042");
}

TEST(DeviceIdentity, KeyAndRequestArePemWithCrLfLinesOfAtMost64) {
  auto a = make_key_and_request("ZIMRA-SN-1-0000000042");
  auto b = make_key_and_request("ZIMRA-SN-1-0000000042");
  ASSERT_TRUE(a.ok() && b.ok());
  EXPECT_NE(a->csr_pem, b->csr_pem);  // a new key every time
  for (const std::string* pem : {&a->csr_pem, &a->private_key_pem}) {
    ASSERT_GE(pem->size(), 2u);
    EXPECT_EQ(pem->substr(pem->size() - 2), "\r\n");
    std::size_t start = 0;
    while (start < pem->size()) {
      std::size_t end = pem->find("\r\n", start);
      ASSERT_NE(end, std::string::npos);
      EXPECT_EQ(pem->substr(start, end - start).find('\n'), std::string::npos);
      if (pem->compare(start, 5, "-----") != 0) {
        EXPECT_LE(end - start, 64u);
      }
      start = end + 2;
    }
  }
  EXPECT_EQ(a->csr_pem.rfind("-----BEGIN CERTIFICATE REQUEST-----\r\n", 0), 0u);
  EXPECT_EQ(a->private_key_pem.rfind("-----BEGIN PRIVATE KEY-----\r\n", 0), 0u);
  EXPECT_TRUE(sign_fiscal_text("x", a->private_key_pem).ok());
}

}  // namespace
}  // namespace vk::fiscal
