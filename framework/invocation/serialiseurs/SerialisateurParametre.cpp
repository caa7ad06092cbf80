#include "framework/invocation/serialiseurs/SerialisateurParametre.h"

#include "framework/invocation/SerialisationGenerique.h"

namespace ql {

namespace {

constexpr StringView kSectionClasse = u"Classe";

template <class TFormat>
bool EstFormat(TypeClasseFormatSerialisation AFormat) {
  return dynamic_cast<const TFormat*>(AFormat) != nullptr;
}

}  // namespace

void LibererObjetParametre(TObject* AObjet) {
  if (AObjet == nullptr) return;
  if (auto* objet = dynamic_cast<TObjetInterfacable*>(AObjet))
    objet->Liberer();
  else
    delete AObjet;
}

TSerialisateurParametre::TSerialisateurParametre(bool /*ALibererALaDerniereReference*/) : TImplemente(true) {}

void TSerialisateurParametre::LibererConteneur(TConteneurParametre* AConteneur, bool ALiberer) {
  if (AConteneur == nullptr) return;
  LibererValeur(AConteneur->GetAdresseValeur(), ALiberer);
  delete AConteneur;
}

bool TSerialisateurParametre::EstCompatibleAvec(const IPtr<ISerialisateurParametre>& AAutre) {
  return AAutre && Taille() == AAutre->Taille() && Alignement() == AAutre->Alignement();
}

void TSerialisateurParametre::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  if (EstFormat<TFSPourTrace>(AFormat)) {
    EcrireSection(AFormateur, kSectionClasse, [&] { AFormateur.EcrireString(ClassName()); });
    SerialiserPourTrace(AFormateur, AFormat);
  } else if (AFormeGeneriqueV1() && EstFormat<TFSSerialisationGeneriqueV1>(AFormat)) {
    SerialiserGeneriqueV1(AFormateur, AFormat);
  } else {
    TObjetSerialisable::Serialiser(AFormateur, AFormat);
    SerialiserTout(AFormateur, AFormat);
  }
}

void TSerialisateurParametre::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  if (EstFormat<TFSPourTrace>(AFormat)) return;
  if (AFormeGeneriqueV1() && EstFormat<TFSSerialisationGeneriqueV1>(AFormat)) {
    DeserialiserGeneriqueV1(AFormateur, AFormat);
  } else {
    TObjetSerialisable::Deserialiser(AFormateur, AFormat);
    DeserialiserTout(AFormateur, AFormat);
  }
}

void TSerialisateurParametre::SerialiserTout(IFormatter&, TypeClasseFormatSerialisation) {}
void TSerialisateurParametre::DeserialiserTout(IFormatter&, TypeClasseFormatSerialisation) {}
void TSerialisateurParametre::SerialiserGeneriqueV1(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  SerialiserTout(AFormateur, AFormat);
}
void TSerialisateurParametre::DeserialiserGeneriqueV1(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  DeserialiserTout(AFormateur, AFormat);
}
void TSerialisateurParametre::SerialiserPourTrace(IFormatter&, TypeClasseFormatSerialisation) {}

}  // namespace ql
