#include "framework/invocation/serialiseurs/SerialisateurParametreRecord.h"

#include "framework/invocation/serialiseurs/SerialisateurParametreFlottant.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreRaw.h"
#include "framework/invocation/serialiseurs/SerialisateurParametreString.h"
#include "framework/serialisation/BinaryFormatter.h"
#include "framework/serialisation/MetaInfo.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <typeinfo>

namespace ql {

namespace {

struct TInitialisationSerialisateurParametreRecord {
  TInitialisationSerialisateurParametreRecord() { QL_DECLARER_META_INFO_CLASSE(TSerialisateurParametreRecord); }
} const InitialisationSerialisateurParametreRecord;

// Whether the formatter reads consecutive buffers as one run of bytes, so
// that several buffers may be read in one call: only the binary formatters
// themselves (a text formatter reads each buffer as its own token).
bool FormateurLitBuffersALaSuite(IFormatter& AFormateur) {
  const std::type_info& classe = typeid(AFormateur);
  return classe == typeid(TFormateurBinaireLocal) || classe == typeid(TBinaryFormatter);
}

int64_t ArrondirAuMultiple(int64_t AValeur, int64_t AMultiple) {
  return AMultiple <= 1 ? AValeur : (AValeur + AMultiple - 1) / AMultiple * AMultiple;
}

}  // namespace

TSerialisateurParametreRecord::TSerialisateurParametreRecord(bool ALibererALaDerniereReference)
    : TSerialisateurParametreEnParties(ALibererALaDerniereReference) {}

int32_t TSerialisateurParametreRecord::AjouterChamps(int32_t ANombre) { return FChamps.CreerInfoParametres(ANombre); }

// The fields may come from a peer: their sizes add up in 64 bits, and a
// record larger than a value may be is refused before anything is laid out.
void TSerialisateurParametreRecord::CalculerDisposition() {
  int64_t taille = 0;
  int32_t alignement = 1;
  for (int32_t i = 0; i < FChamps.Nombre(); ++i) {
    TInfoParametreServiceInvocable* champ = FChamps.Get(i);
    if (!FEstCompacte) {
      const int32_t alignementChamp = std::max(champ->Alignement(), 1);
      taille = ArrondirAuMultiple(taille, alignementChamp);
      alignement = std::max(alignement, alignementChamp);
    }
    VerifierTailleValeurLue(taille);
    champ->Offset = static_cast<int32_t>(taille);
    taille += champ->Taille();
  }
  const int32_t alignementRecord = FEstCompacte ? 1 : alignement;
  taille = ArrondirAuMultiple(taille, alignementRecord);
  VerifierTailleValeurLue(taille);
  FAlignement = alignementRecord;
  FTaille = static_cast<int32_t>(taille);
  RecenserLecturesDirectes();
}

// Only the exact classes: a subclass may read otherwise.
void TSerialisateurParametreRecord::RecenserLecturesDirectes() {
  FLecturesDirectes.assign(static_cast<size_t>(FChamps.Nombre()), TLectureDirecteChamp{});
  for (int32_t i = 0; i < FChamps.Nombre(); ++i) {
    TLectureDirecteChamp& lecture = FLecturesDirectes[static_cast<size_t>(i)];
    ISerialisateurParametre* serialisateur = FChamps.Get(i)->Serialisateur.Get();
    if (serialisateur == nullptr) continue;
    const std::type_info& classe = typeid(*serialisateur);
    // Floating-point values read as raw ones do.
    if (classe == typeid(TSerialisateurParametreRaw) || classe == typeid(TSerialisateurParametreFlottant))
      lecture.Brut = dynamic_cast<TSerialisateurParametreRaw*>(serialisateur);
    else
      lecture.Texte = classe == typeid(TSerialisateurParametreString);
    if (lecture.Brut != nullptr || lecture.Texte) lecture.Serialisateur = serialisateur;
  }
  // Each raw field learns how many raw fields follow it, itself included.
  for (size_t i = FLecturesDirectes.size(); i-- > 0;) {
    TLectureDirecteChamp& lecture = FLecturesDirectes[i];
    if (lecture.Brut != nullptr && i + 1 < FLecturesDirectes.size() && FLecturesDirectes[i + 1].Brut != nullptr)
      lecture.NombreBrutsSuivis = FLecturesDirectes[i + 1].NombreBrutsSuivis + 1;
  }
}

bool TSerialisateurParametreRecord::LireBrutsSuivis(int32_t AIndice, uint8_t* AStockage,
                                                    IFormatter& AFormateur) const {
  const auto premier = static_cast<size_t>(AIndice);
  const auto fin = premier + static_cast<size_t>(FLecturesDirectes[premier].NombreBrutsSuivis);
  // Most records' runs of numbers, dates and flags fit; a larger one is read
  // field by field.
  std::array<uint8_t, 256> octets;
  int64_t total = 0;
  for (size_t i = premier; i < fin; ++i) {
    const TLectureDirecteChamp& lecture = FLecturesDirectes[i];
    if (lecture.Serialisateur.Get() != FChamps.Get(static_cast<int32_t>(i))->Serialisateur.Get()) return false;
    total += lecture.Brut->TailleUtile();
  }
  if (total > static_cast<int64_t>(octets.size())) return false;
  AFormateur.LireBuffer(octets.data(), total);
  const uint8_t* lu = octets.data();
  for (size_t i = premier; i < fin; ++i) {
    TSerialisateurParametreRaw& brut = *FLecturesDirectes[i].Brut;
    uint8_t* champ = AStockage + FChamps.Get(static_cast<int32_t>(i))->Offset;
    const auto utile = static_cast<size_t>(brut.TailleUtile());
    CopierOctetsRaw(champ, lu, static_cast<int32_t>(utile));
    lu += utile;
    // The bytes past the useful ones are cleared, as the field's own read
    // does (the census admits only classes that keep the base's size).
    const auto taille = static_cast<size_t>(brut.TSerialisateurParametreRaw::Taille());
    if (taille > utile) std::memset(champ + utile, 0, taille - utile);
  }
  return true;
}

bool TSerialisateurParametreRecord::LireChampDirectement(int32_t AIndice, uint8_t* AStockage,
                                                         IFormatter& AFormateur) const {
  if (static_cast<size_t>(AIndice) >= FLecturesDirectes.size()) return false;
  const TLectureDirecteChamp& lecture = FLecturesDirectes[static_cast<size_t>(AIndice)];
  const TInfoParametreServiceInvocable& champ = *FChamps.Get(AIndice);
  if (!lecture.Serialisateur || lecture.Serialisateur.Get() != champ.Serialisateur.Get()) return false;
  if (lecture.Brut != nullptr)
    lecture.Brut->LireValeur(AStockage + champ.Offset, AFormateur);
  else
    TSerialisateurParametreString::LireValeur(AStockage + champ.Offset, AFormateur);
  return true;
}

bool TSerialisateurParametreRecord::EstGere() {
  for (int32_t i = 0; i < FChamps.Nombre(); ++i)
    if (FChamps.Get(i)->EstGere()) return true;
  return false;
}

void TSerialisateurParametreRecord::CreerSousConteneurs(TConteneurParametre& AConteneur) {
  AConteneur.SetNombreSousConteneurs(FChamps.Nombre());
  for (int32_t i = 0; i < FChamps.Nombre(); ++i) AConteneur.SetSousConteneurs(i, FChamps.Get(i)->CreerConteneur());
}

void TSerialisateurParametreRecord::LibererSousConteneurs(TConteneurParametre& AConteneur) {
  for (int32_t i = 0; i < AConteneur.NombreSousConteneurs() && i < FChamps.Nombre(); ++i)
    FChamps.Get(i)->LibererConteneur(AConteneur.GetSousConteneurs(i), false);
  AConteneur.SetNombreSousConteneurs(0);
}

TInfoParametreServiceInvocable& TSerialisateurParametreRecord::Partie(int32_t AIndice, int32_t& ADecalage) {
  TInfoParametreServiceInvocable& champ = *FChamps.Get(AIndice);
  ADecalage = champ.Offset;
  return champ;
}

// Every field is copied out before any is written, so that a coupled field
// is seen with the value of this same record.
void TSerialisateurParametreRecord::Ecrire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                           TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
  auto* stockage = static_cast<const uint8_t*>(AConteneur->GetAdresseValeur());
  for (int32_t i = 0; i < FChamps.Nombre(); ++i) {
    TInfoParametreServiceInvocable* champ = FChamps.Get(i);
    champ->Serialisateur->CopierValeur(stockage + champ->Offset, AConteneur->GetSousConteneurs(i)->GetAdresseValeur(),
                                       false);
  }
  for (int32_t i = 0; i < FChamps.Nombre(); ++i)
    FChamps.Get(i)->Ecrire(AConteneur->GetSousConteneurs(i), AFormateur, AFormat, AContenuSeul);
}

void TSerialisateurParametreRecord::Lire(TConteneurParametre* AConteneur, IFormatter& AFormateur,
                                         TypeClasseFormatSerialisation AFormat, bool AContenuSeul) {
  auto* stockage = static_cast<uint8_t*>(AConteneur->GetAdresseValeur());
  const bool buffersALaSuite = FormateurLitBuffersALaSuite(AFormateur);
  for (int32_t i = 0; i < FChamps.Nombre(); ++i) {
    if (buffersALaSuite && static_cast<size_t>(i) < FLecturesDirectes.size()) {
      const int32_t suivis = FLecturesDirectes[static_cast<size_t>(i)].NombreBrutsSuivis;
      if (suivis > 1 && LireBrutsSuivis(i, stockage, AFormateur)) {
        i += suivis - 1;
        continue;
      }
    }
    if (LireChampDirectement(i, stockage, AFormateur)) continue;
    TInfoParametreServiceInvocable* champ = FChamps.Get(i);
    TConteneurParametre* sousConteneur = AConteneur->GetSousConteneurs(i);
    if (AContenuSeul)
      champ->Serialisateur->CopierValeur(stockage + champ->Offset, sousConteneur->GetAdresseValeur(), false);
    champ->Lire(sousConteneur, AFormateur, AFormat, AContenuSeul);
    champ->Serialisateur->CopierValeur(sousConteneur->GetAdresseValeur(), stockage + champ->Offset, false);
  }
}

void TSerialisateurParametreRecord::SerialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  AFormateur.EcrireBooleen(FEstCompacte);
  FChamps.Serialiser(AFormateur, AFormat);
}

void TSerialisateurParametreRecord::DeserialiserTout(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  FEstCompacte = AFormateur.LireBooleen();
  FChamps.Vider();
  FChamps.Deserialiser(AFormateur, AFormat);
  CalculerDisposition();
}

void TSerialisateurParametreRecord::SerialiserGeneriqueV1(IFormatter& AFormateur, TypeClasseFormatSerialisation) {
  AFormateur.EcrireInteger(FTaille);
  FChamps.Serialiser(AFormateur, TFSSerialisationGeneriqueV1SousParametre::Classe());
}

// The size read is recomputed from the fields; the older form knows no
// compact records.
void TSerialisateurParametreRecord::DeserialiserGeneriqueV1(IFormatter& AFormateur, TypeClasseFormatSerialisation) {
  (void)AFormateur.LireInteger();
  FEstCompacte = false;
  FChamps.Vider();
  FChamps.Deserialiser(AFormateur, TFSSerialisationGeneriqueV1SousParametre::Classe());
  CalculerDisposition();
}

void TSerialisateurParametreRecord::SerialiserPourTrace(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  EcrireSection(AFormateur, u"Taille", [&] { AFormateur.EcrireInteger(FTaille); });
  EcrireSection(AFormateur, u"InfoChamps", [&] { FChamps.SerialiserPourTrace(AFormateur, AFormat); });
}

}  // namespace ql
