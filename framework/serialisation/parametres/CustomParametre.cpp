/*
 * Writes and reads named parameters, and ties each parameter class's metadata entry to that of its
 * value type. The format class passed in decides what travels around the value, while the value
 * itself goes through the virtual SerialiserValeur and DeserialiserValeur, which the typed class
 * hands to its value methods. For the metadata, LierMetaInfoTypeDonnee attaches one extension to
 * each entry: the class side holds the value type's entry, the value side points back, and the
 * first one's destructor clears the second.
 */
#include "framework/serialisation/parametres/CustomParametre.h"

#include "framework/base/Exception.h"
#include "framework/base/TextesBibliotheque.h"
#include "framework/serialisation/MetaInfo.h"

namespace ql {

namespace {

// Sections of the trace form.
constexpr StringView kSectionNom = u"Nom";
constexpr StringView kSectionLibererValeur = u"LibererValeur";
constexpr StringView kSectionValeur = u"Valeur";

// Accepts TFormat and its descendants; a null AFormat gives null in the cast, so it matches
// nothing and takes the last branch of the callers.
template <class TFormat>
bool EstFormat(TypeClasseFormatSerialisation AFormat) {
  return dynamic_cast<const TFormat*>(AFormat) != nullptr;
}

}  // namespace

// ---- Metadata extensions ----

TAvecMetaInfoTypeDonnee::TAvecMetaInfoTypeDonnee(IPtr<IMetaInfo> AMetaInfoTypeDonnee,
                                                 const IMetaInfoClasse* AEntreeDetentrice)
    : TImplemente(true), FMetaInfoTypeDonnee(std::move(AMetaInfoTypeDonnee)), FEntreeDetentrice(AEntreeDetentrice) {}

TAvecMetaInfoTypeDonnee::~TAvecMetaInfoTypeDonnee() {
  // Only the value type's entry is touched here: the class entry holding
  // this extension is being destroyed.
  IPtr<IAvecClasseParametre> lien;
  if (!Supports<IAvecClasseParametre>(FMetaInfoTypeDonnee, lien)) return;
  auto* classeParametre = dynamic_cast<TAvecClasseParametre*>(lien.Get());
  // The address test matters when two classes wrap one value type: the link names the first, so
  // the end of the second leaves it in place.
  if (classeParametre != nullptr && classeParametre->Designe(FEntreeDetentrice))
    classeParametre->SetMetaInfoClasseParametre(nullptr);
}

TAvecClasseParametre::TAvecClasseParametre(IMetaInfoClasse* AMetaInfoClasse)
    : TImplemente(true), FMetaInfoClasse(AMetaInfoClasse) {}

// ---- TCustomParametre ----

TCustomParametre::TCustomParametre(bool /*ALibererALaDerniereReference*/) : TImplemente(true) {}

// A null source is refused before anything is copied. In a typed parameter the flag copied here is
// already in force when SetValeur empties the old value, so that emptying follows the source's
// flag.
void TCustomParametre::Assigner(const IPtr<ICustomParametre>& ASource) {
  if (!ASource) throw EArgumentException(ChargerChaineRessource(TextesBibliotheque_RS_ArgumentNonValide));
  FNom = ASource->GetNom();
  FLibererValeur = ASource->GetLibererValeur();
}

void TCustomParametre::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  if (EstFormat<TFSElements>(AFormat)) {
    SerialiserValeur(AFormateur, AFormat);
  } else if (EstFormat<TFSPourTrace>(AFormat)) {
    SerialiserPourTrace(AFormateur, AFormat);
  } else {
    TObjetSerialisable::Serialiser(AFormateur, AFormat);
    AFormateur.EcrireString(FNom);
    AFormateur.EcrireBooleen(FLibererValeur);
    SerialiserValeur(AFormateur, AFormat);
  }
}

// The reads must keep the order of the writes in Serialiser. Each field is stored as soon as it is
// read: if LireBooleen raises, the new name stays beside the old flag and value.
void TCustomParametre::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  if (EstFormat<TFSElements>(AFormat)) {
    DeserialiserValeur(AFormateur, AFormat);
  } else {
    TObjetSerialisable::Deserialiser(AFormateur, AFormat);
    FNom = AFormateur.LireString();
    FLibererValeur = AFormateur.LireBooleen();
    DeserialiserValeur(AFormateur, AFormat);
  }
}

void TCustomParametre::SerialiserPourTrace(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  AFormateur.EcrireDebutSection(kSectionNom);
  AFormateur.EcrireString(FNom);
  AFormateur.EcrireFinSection();
  AFormateur.EcrireDebutSection(kSectionLibererValeur);
  AFormateur.EcrireBooleen(FLibererValeur);
  AFormateur.EcrireFinSection();
  AFormateur.EcrireDebutSection(kSectionValeur);
  SerialiserValeur(AFormateur, AFormat);
  AFormateur.EcrireFinSection();
}

void TCustomParametre::LierMetaInfoTypeDonnee(const IPtr<IMetaInfoClasse>& AEntree,
                                              TFonctionMetaInfoTypeDonnee AMetaInfoTypeDonnee) {
  // Covers the test and both attachments, so that two threads cannot each find the entry unlinked
  // and attach twice.
  TSectionMetaInfo section;
  if (!AEntree || Supports<IAvecMetaInfoTypeDonnee>(AEntree)) return;
  IPtr<IMetaInfo> typeDonnee = AMetaInfoTypeDonnee();
  // Without a value type entry neither side is attached, so a later call can still make the link.
  if (!typeDonnee) return;
  // The temporary references move onto the entries once attached.
  AEntree->AttacherExtension(IAvecMetaInfoTypeDonnee::IID,
                             Creer<TAvecMetaInfoTypeDonnee>(typeDonnee, AEntree.Get()).Get());
  if (!Supports<IAvecClasseParametre>(typeDonnee))
    typeDonnee->AttacherExtension(IAvecClasseParametre::IID, Creer<TAvecClasseParametre>(AEntree.Get()).Get());
}

namespace {

struct TInitialisationCustomParametre {
  TInitialisationCustomParametre() {
    QL_DECLARER_META_INFO_INTERFACE(IAvecMetaInfoTypeDonnee);
    QL_DECLARER_META_INFO_INTERFACE(IAvecClasseParametre);
  }
} const InitialisationCustomParametre;

}  // namespace

}  // namespace ql
