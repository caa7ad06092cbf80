// Fuzz target of the reading of a table body of the database file: the
// first byte picks plain or enciphered records and whether the table has a
// unique index over its text key; the rest is read as the body. Every
// failure must be an exception of the class library; a crash, a sanitizer
// report, a leak or an allocation beyond the input's size is a fault. A body
// read without error is written back, and those bytes read into a fresh
// table give the same articles.
// Built and run by scripts/fuzz.sh.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "bench/fuzz/GrainesFuzz.h"
#include "data/bases/ChiffreurBase.h"
#include "data/netbase/NetXiTrans.h"
#include "data/netdonnees/NetException.h"
#include "data/tables/IndexXi.h"
#include "data/tables/XiCS.h"
#include "framework/base/Exception.h"
#include "framework/base/Flux.h"
#include "framework/base/TypeInfoArticle.h"
#include "framework/champs/ComparateurChamps.h"
#include "framework/champs/InfosChamps.h"
#include "framework/serialisation/BinaryFormatter.h"

namespace ql::fuzz_CorpsNetXi {

struct TArticleFuzz {
  uint32_t Ident = 0;
  String Nom;
  int32_t Rang = 0;
  double Note = 0;
  // Notes compared as bytes: a NaN read back is the same NaN.
  bool operator==(const TArticleFuzz& AAutre) const {
    return Ident == AAutre.Ident && Nom == AAutre.Nom && Rang == AAutre.Rang &&
           std::memcmp(&Note, &AAutre.Note, sizeof(Note)) == 0;
  }
};
QL_ARTICLE(TArticleFuzz, Ident, Nom, Rang, Note)

struct TArticleNetFuzz {
  uint32_t Ident = 0;
  String Nom;
  int32_t Rang = 0;
  double Note = 0;
};
QL_ARTICLE(TArticleNetFuzz, Ident, Nom, Rang, Note)

class TXiFuzz : public TXiClientServeur<TArticleFuzz> {
  QL_CLASSE(TXiFuzz, TXiClientServeur_)
};

class TNetXiFuzz : public TNetXiType<TNetXiTrans, TArticleFuzz, TArticleNetFuzz> {
  QL_CLASSE(TNetXiFuzz, TNetXiTrans)

 public:
  using TNetXiType::TNetXiType;

 protected:
  IPtr<IResultat> NetEnArticle(const TArticleNetFuzz& ANet, TArticleFuzz& AArticle) override {
    AArticle.Ident = ANet.Ident;
    AArticle.Nom = ANet.Nom;
    AArticle.Rang = ANet.Rang;
    AArticle.Note = ANet.Note;
    return nullptr;
  }
  IPtr<IResultat> ArticleEnNet(const TArticleFuzz& AArticle, TArticleNetFuzz& ANet, uint32_t) override {
    ANet.Ident = AArticle.Ident;
    ANet.Nom = AArticle.Nom;
    ANet.Rang = AArticle.Rang;
    ANet.Note = AArticle.Note;
    return nullptr;
  }
};

// One cipher provider for the whole run: enciphered seeds read back.
const IPtr<IFournisseurChiffreurs>& ChiffreurFuzz() {
  static const IPtr<IFournisseurChiffreurs> chiffreur = Creer<TChiffreurBaseNetBase>();
  return chiffreur;
}

// A table and its body as AMode asks (bit 0: enciphered, bit 1: unique
// index over Nom).
struct TCorpsFuzz {
  explicit TCorpsFuzz(uint8_t AMode) {
    if ((AMode & 2) != 0) {
      TFiltreIndexXi filtre = Table->CreerFiltreChampBool(u"", true);
      TIndexComparaison_::Creer(Table.Get(),
                                TComparateurChamps::CreerDepuisChamps({u"Nom"}, *Table->GetInfosChamps()),
                                filtre.Procedure, std::move(filtre.Filtre));
    }
    Corps = CreerPossede<TNetXiFuzz>(nullptr, nullptr, Table.Get(), String(u"Fuzz"), nullptr,
                                     std::vector<uint32_t>{1}, 32, false,
                                     TypeInfosArticle{ChiffreurFuzz(), (AMode & 1) != 0, SD_Normale});
  }

  // Raises the read's failures; true when the read gathered no error.
  bool Lire(const uint8_t* AOctets, size_t ATaille) {
    TFluxLectureOctets flux(AOctets, static_cast<int64_t>(ATaille));
    const IPtr<IContexteSerialisation> contexte;
    TFormateurBinaireLocal formateur(flux, contexte);
    try {
      Corps->Deserialiser(formateur, TFSTout::Classe());
    } catch (const EExceptionDeserializationNetDonnee&) {
      return false;
    }
    return flux.GetPosition() == flux.GetSize();
  }

  std::vector<uint8_t> Ecrire() {
    TMemoryStream flux;
    const IPtr<IContexteSerialisation> contexte;
    TFormateurBinaireLocal formateur(flux, contexte);
    Corps->Serialiser(formateur, TFSTout::Classe());
    return flux.Bytes();
  }

  std::vector<TArticleFuzz> Articles() const {
    std::vector<TArticleFuzz> articles;
    for (const uint32_t numero : Table->ListerNumerosParIdent()) articles.push_back(Table->GetArticle(numero));
    return articles;
  }

  IPtr<TXiFuzz> Table = Creer<TXiFuzz>();
  TObjetPossede<TNetXiFuzz> Corps;
};

std::vector<uint8_t> GraineFuzz(uint8_t AMode) {
  TCorpsFuzz corps(AMode);
  corps.Table->CreerArticle(TArticleFuzz{0, u"Alice", 3, 12.5});
  corps.Table->CreerArticle(TArticleFuzz{0, u"Bob.txt", 0, 0});
  corps.Table->CreerArticle(TArticleFuzz{0, u"Éloïse", -7, -1.25});
  std::vector<uint8_t> octets{AMode};
  const std::vector<uint8_t> corpsEcrit = corps.Ecrire();
  octets.insert(octets.end(), corpsEcrit.begin(), corpsEcrit.end());
  return octets;
}

}  // namespace ql::fuzz_CorpsNetXi

extern "C" int LLVMFuzzerInitialize(int* AArgc, char*** AArgv) {
  using ql::fuzz_CorpsNetXi::GraineFuzz;
  ql::fuzz::EcrireGraines(*AArgc, *AArgv,
                          {{"clair", GraineFuzz(0)},
                           {"chiffre", GraineFuzz(1)},
                           {"index", GraineFuzz(2)},
                           {"chiffre-index", GraineFuzz(3)}});
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* AData, size_t ATaille) {
  using ql::fuzz_CorpsNetXi::TCorpsFuzz;
  if (ATaille == 0) return 0;
  const uint8_t mode = AData[0] & 3;
  try {
    TCorpsFuzz lu(mode);
    if (!lu.Lire(AData + 1, ATaille - 1)) return 0;
    const std::vector<uint8_t> octets = lu.Ecrire();
    TCorpsFuzz relu(mode);
    if (!relu.Lire(octets.data(), octets.size())) std::abort();
    if (relu.Articles() != lu.Articles()) std::abort();
  } catch (const ql::Exception&) {
    // Refused data: the expected outcome for most inputs.
  }
  return 0;
}
