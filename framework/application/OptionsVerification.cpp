/*
 * Holds the options and named reports handed to verifiers, and the active flag of the objects they
 * verify. CreerOptionsVerification copies the reports and indexes them by name for GetRapport.
 */
#include "framework/application/OptionsVerification.h"

#include "framework/serialisation/MetaInfo.h"
#include "framework/serialisation/resultats/I_Resultat.h"

namespace ql {

TRapportVerification::TRapportVerification(bool ALibererALaDerniereReference)
    : TObjetSerialisable(ALibererALaDerniereReference) {}

TRapportVerification::TRapportVerification(String ANom) : TObjetSerialisable(true), FNom(std::move(ANom)) {}

void TRapportVerification::Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  TObjetSerialisable::Serialiser(AFormateur, AFormat);
  AFormateur.EcrireString(FNom);
}

void TRapportVerification::Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) {
  // Reads in the order Serialiser writes, inherited part first; both must change together.
  TObjetSerialisable::Deserialiser(AFormateur, AFormat);
  FNom = AFormateur.LireString();
}

TImplOptionsVerification::TImplOptionsVerification(uint8_t AOptions, const TableauRapportsVerification& ARapports)
    : TImplemente(true), FOptions(AOptions), FRapports(ARapports) {
  if (FRapports.empty()) return;
  // Options 3 with one report become 11. A list of null reports still sets the flag, though nulls
  // are left out of the index. When two reports share a name, emplace keeps the first for
  // GetRapport, while FRapports holds both.
  FOptions |= kOptionVerificationAvecRapports;
  for (const IPtr<TRapportVerification>& rapport : FRapports)
    if (rapport) FRapportsParNom.emplace(rapport->Nom(), rapport);
}

IPtr<TRapportVerification> TImplOptionsVerification::GetRapport(const String& ANom) {
  const auto trouve = FRapportsParNom.find(ANom);
  return trouve == FRapportsParNom.end() ? nullptr : trouve->second;
}

IPtr<IOptionsVerification> CreerOptionsVerification(uint8_t AOptions, const TableauRapportsVerification& ARapports) {
  return Creer<TImplOptionsVerification>(AOptions, ARapports);
}

void TCustomVerifiable::SetActif(bool AActif) {
  if (FActif == AActif) return;
  // Stored before the notification, so a handler calling GetActif sees the new state.
  FActif = AActif;
  if (FNotification) FNotification(IPtr<IVerifiable>(this));
}

IPtr<IResultat> TCustomVerifiable::Verifier(const IPtr<IOptionsVerification>&) { return nullptr; }

namespace {

struct TInitialisationOptionsVerification {
  // Runs during static initialisation, so no explicit call is needed to declare the class.
  TInitialisationOptionsVerification() { QL_DECLARER_META_INFO_CLASSE(TRapportVerification); }
} const InitialisationOptionsVerification;

}  // namespace

}  // namespace ql
