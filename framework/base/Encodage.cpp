/*
 * Converts texts to the bytes of a code page and back. GetBytes and GetString settle empty input
 * and bounds, then hand over to the Encoder and Decoder of a concrete class: UTF-8 uses the string
 * conversions, UTF-16 moves the bytes itself, and the other pages go through an ICU converter
 * found by name. The standard encodings are shared objects that callers must not delete, while
 * GetEncoding and Clone give a new object that the caller owns. GetBufferEncoding goes the other
 * way, from a buffer's first bytes to an encoding.
 */
#include "framework/base/Encodage.h"

#include <algorithm>

#include "framework/base/ExceptionSysteme.h"
#include "framework/base/Format.h"
#include "framework/base/TextesBibliotheque.h"
#include "platform/base/ErreurPlateforme.h"
#include "platform/texte/ConvertisseurIcu.h"

namespace ql {

namespace {

constexpr uint32_t kPageCodesUtf8 = 65001;
constexpr uint32_t kPageCodesUtf16LE = 1200;
constexpr uint32_t kPageCodesUtf16BE = 1201;
constexpr uint32_t kPageCodesAscii = 20127;
// The system's OEM and Macintosh code pages, for the code page numbers
// that stand for them.
constexpr uint32_t kPageCodesOem = 850;
constexpr uint32_t kPageCodesMac = 10000;

constexpr char16_t kCaractereRemplacement = u'\uFFFD';

class TEncodageUtf8 final : public TEncoding {
 public:
  // constexpr so that the permanent object below can be built by the compiler.
  constexpr TEncodageUtf8() : TEncoding(kPageCodesUtf8) {}

  std::vector<uint8_t> GetPreamble() const override { return {0xEF, 0xBB, 0xBF}; }
  std::unique_ptr<TEncoding> Clone() const override { return std::make_unique<TEncodageUtf8>(); }

 protected:
  std::vector<uint8_t> Encoder(StringView AChaine) const override {
    const std::string utf8 = StringVersUtf8(AChaine);
    return std::vector<uint8_t>(utf8.begin(), utf8.end());
  }
  String Decoder(const uint8_t* AOctets, size_t ATaille) const override {
    return Utf8VersString(std::string_view(reinterpret_cast<const char*>(AOctets), ATaille));
  }
  String Nom() const override { return u"UTF-8"; }
};

// The shared UTF-8 encoding, asked for each time a binary formatter is
// pointed at a stream: made when compiling and never destroyed, so that a
// use needs no guard and none comes after its end at exit.
union TEncodageUtf8Permanent {
  TEncodageUtf8 Valeur;
  constexpr TEncodageUtf8Permanent() : Valeur() {}
  // A union does not destroy its members by itself, so this empty body leaves Valeur usable until
  // the process ends.
  ~TEncodageUtf8Permanent() {}
};
// constinit makes the build fail if this object ever came to need initialisation at run time.
constinit const TEncodageUtf8Permanent EncodageUtf8Permanent;

// UTF-16 copies the code units as they are, lone surrogates included, so
// that every text comes back unchanged.
class TEncodageUtf16 final : public TEncoding {
 public:
  explicit TEncodageUtf16(bool AGrosBoutiste)
      : TEncoding(AGrosBoutiste ? kPageCodesUtf16BE : kPageCodesUtf16LE), FGrosBoutiste(AGrosBoutiste) {}

  std::vector<uint8_t> GetPreamble() const override {
    return FGrosBoutiste ? std::vector<uint8_t>{0xFE, 0xFF} : std::vector<uint8_t>{0xFF, 0xFE};
  }
  std::unique_ptr<TEncoding> Clone() const override { return std::make_unique<TEncodageUtf16>(FGrosBoutiste); }

 protected:
  std::vector<uint8_t> Encoder(StringView AChaine) const override {
    std::vector<uint8_t> octets(2 * AChaine.size());
    // Offset of the high byte in each pair, 1 - fort being that of the low byte: U+20AC is written
    // 20 AC in big-endian and AC 20 in little-endian.
    const int fort = FGrosBoutiste ? 0 : 1;
    for (size_t i = 0; i < AChaine.size(); ++i) {
      octets[2 * i + fort] = static_cast<uint8_t>(AChaine[i] >> 8);
      octets[2 * i + 1 - fort] = static_cast<uint8_t>(AChaine[i] & 0xFF);
    }
    return octets;
  }
  String Decoder(const uint8_t* AOctets, size_t ATaille) const override {
    // The division drops an odd last byte: 5 bytes give 2 units here, and the replacement
    // character is added after the loop.
    String texte(ATaille / 2, u'\0');
    const int fort = FGrosBoutiste ? 0 : 1;
    for (size_t i = 0; i < texte.size(); ++i) {
      texte[i] = static_cast<char16_t>((AOctets[2 * i + fort] << 8) | AOctets[2 * i + 1 - fort]);
    }
    // A text cut after an odd byte: the lone byte is no character.
    if (ATaille % 2 != 0) texte.push_back(kCaractereRemplacement);
    return texte;
  }
  String Nom() const override { return FGrosBoutiste ? u"Unicode (Big-Endian)" : u"Unicode"; }

 private:
  bool FGrosBoutiste;
};

// The other code pages, through ICU's converter of the same table.
class TEncodageIcu final : public TEncoding {
 public:
  // Only the pointer to the name is kept, so the name must outlive this object and its clones.
  TEncodageIcu(uint32_t ACodePage, const char* ANomIcu) : TEncoding(ACodePage), FNomIcu(ANomIcu) {}

  std::unique_ptr<TEncoding> Clone() const override { return std::make_unique<TEncodageIcu>(CodePage(), FNomIcu); }

 protected:
  std::vector<uint8_t> Encoder(StringView AChaine) const override {
    try {
      return platform::EncoderParIcu(FNomIcu, AChaine);
    } catch (const platform::ErreurPlateforme& e) {
      // LeverEchec does not return, which is why nothing follows the catch; callers see
      // EEncodingError instead of the platform's exception.
      LeverEchec(e);
    }
  }
  String Decoder(const uint8_t* AOctets, size_t ATaille) const override {
    try {
      return platform::DecoderParIcu(FNomIcu, AOctets, ATaille);
    } catch (const platform::ErreurPlateforme& e) {
      LeverEchec(e);
    }
  }
  String Nom() const override { return Latin1VersString(FNomIcu); }

 private:
  [[noreturn]] static void LeverEchec(const platform::ErreurPlateforme& AErreur) {
    throw EEncodingError(FormaterErreurWindowsRes(ExceptionSysteme_RS_ErreurInterne_DSS, AErreur.Code(),
                                                  Latin1VersString(AErreur.Operation())));
  }

  const char* FNomIcu;  // an entry of the platform's static table
};

// The code page of ICU's table, or EEncodingError.
std::unique_ptr<TEncoding> CreerEncodageIcu(uint32_t ACodePage) {
  const char* nom = platform::NomConvertisseurIcu(ACodePage);
  // The null test comes first so that availability is asked only for a real name; both failures
  // raise the same error.
  if (!nom || !platform::ConvertisseurIcuDisponible(nom)) {
    throw EEncodingError(ChargerChaineRessource(TextesBibliotheque_RS_PageCodesNonValide));
  }
  return std::make_unique<TEncodageIcu>(ACodePage, nom);
}

bool CommencePar(const std::vector<uint8_t>& AOctets, const std::vector<uint8_t>& ADebut) {
  // The size test protects std::equal, which reads ADebut.size() bytes of AOctets. An empty ADebut
  // matches any buffer.
  return AOctets.size() >= ADebut.size() && std::equal(ADebut.begin(), ADebut.end(), AOctets.begin());
}

}  // namespace

std::vector<uint8_t> TEncoding::GetBytes(StringView AChaine) const {
  if (AChaine.empty()) return {};
  return Encoder(AChaine);
}

String TEncoding::GetString(const std::vector<uint8_t>& AOctets) const {
  return GetString(AOctets, 0, AOctets.size());
}

String TEncoding::GetString(const std::vector<uint8_t>& AOctets, size_t AIndex, size_t ACompte) const {
  // Written as a subtraction because AIndex + ACompte could wrap, and the first test keeps the
  // subtraction itself from wrapping. With 10 bytes, index 8 and count 3 throw since 3 > 2, while
  // index 10 and count 0 pass.
  if (AIndex > AOctets.size() || ACompte > AOctets.size() - AIndex) {
    throw EArgumentOutOfRangeException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentHorsLimites));
  }
  // Keeps an empty vector's data(), which may be null, away from Decoder.
  if (ACompte == 0) return String();
  return Decoder(AOctets.data() + AIndex, ACompte);
}

// The default for encodings without a byte order mark, for which GetBufferEncoding then has 0
// bytes to skip.
std::vector<uint8_t> TEncoding::GetPreamble() const { return {}; }

String TEncoding::EncodingName() const { return Format(u"%u  (%s)", FCodePage, Nom()); }

const TEncoding* TEncoding::ASCII() {
  // Made at the first call, under the language's guard for local statics. If creation throws, the
  // static stays unmade and the next call tries again.
  static const std::unique_ptr<TEncoding> encodage = CreerEncodageIcu(kPageCodesAscii);
  return encodage.get();
}

const TEncoding* TEncoding::ANSI() {
  static const std::unique_ptr<TEncoding> encodage = CreerEncodageIcu(kPageCodesAnsi);
  return encodage.get();
}

// The same pointer as ANSI(), so IsStandardEncoding accepts it too.
const TEncoding* TEncoding::Default() { return ANSI(); }


const TEncoding* TEncoding::Unicode() {
  static const TEncodageUtf16 encodage(false);
  return &encodage;
}

const TEncoding* TEncoding::BigEndianUnicode() {
  static const TEncodageUtf16 encodage(true);
  return &encodage;
}

std::unique_ptr<TEncoding> TEncoding::GetEncoding(uint32_t ACodePage) {
  switch (ACodePage) {
    case kPageCodesUtf8: return std::make_unique<TEncodageUtf8>();
    case kPageCodesUtf16LE: return std::make_unique<TEncodageUtf16>(false);
    case kPageCodesUtf16BE: return std::make_unique<TEncodageUtf16>(true);
    case 0:  // the system's ANSI code page
    case 3:  // the calling thread's one, the same here
      return CreerEncodageIcu(kPageCodesAnsi);
    case 1: return CreerEncodageIcu(kPageCodesOem);
    case 2: return CreerEncodageIcu(kPageCodesMac);
    // A number without a usable converter raises EEncodingError, so the result is never null.
    default: return CreerEncodageIcu(ACodePage);
  }
}

bool TEncoding::IsStandardEncoding(const TEncoding* AEncoding) {
  // Compares addresses, not code pages: a UTF-8 object from GetEncoding is not a standard one.
  // Null answers false before any call. The test may itself create the ASCII and ANSI encodings,
  // and so may throw as they do.
  return AEncoding && (AEncoding == ASCII() || AEncoding == ANSI() || AEncoding == UTF8() ||
                       AEncoding == Unicode() || AEncoding == BigEndianUnicode());
}

// AEncoding is both input and output: a non-null one is kept as it is, a null one is replaced by
// the encoding found. The answer is the number of bytes to skip before the text.
int TEncoding::GetBufferEncoding(const std::vector<uint8_t>& ABuffer, const TEncoding*& AEncoding,
                                 const TEncoding* ADefaultEncoding) {
  if (AEncoding) {
    const std::vector<uint8_t> preambule = AEncoding->GetPreamble();
    // 0 does not mean failure: the buffer has no mark of this encoding, and its text starts at the
    // first byte.
    return CommencePar(ABuffer, preambule) ? static_cast<int>(preambule.size()) : 0;
  }
  // UTF-8 first; UTF-16 LE before BE, as the class library looks.
  for (const TEncoding* candidat : {UTF8(), Unicode(), BigEndianUnicode()}) {
    const std::vector<uint8_t> preambule = candidat->GetPreamble();
    // A buffer EF BB BF 41 matches UTF-8 and gives 3, so its text starts at the byte 41.
    if (CommencePar(ABuffer, preambule)) {
      AEncoding = candidat;
      return static_cast<int>(preambule.size());
    }
  }
  // Taken unchecked: a null default leaves AEncoding null.
  AEncoding = ADefaultEncoding;
  return 0;
}

// A constant address, set before any dynamic initialisation, so that start-up code of other units
// can already use it.
constinit const TEncoding* const EncodageUtf8Partage = &EncodageUtf8Permanent.Valeur;

}  // namespace ql
