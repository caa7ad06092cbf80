// The annex data of a remote call on a served base: the calling side checks
// the server's modes (exclusive use, consultation) and sends whether its
// base is read only (one Boolean byte); the serving side runs the call inside
// one transaction of the Xi base, committed on success unless read only,
// rolled back otherwise, with the base's flush reserved from begin to end.
#pragma once

#include <cstdint>

#include "data/bases/I_ConsultationEtatModeExclusif.h"
#include "data/sessions/GestionDonneesAnnexesSession.h"
#include "framework/base/ChaineRessource.h"
#include "framework/invocation/I_GestionDonneesAnnexes.h"
#include "framework/serialisation/ObjetSerialisable.h"

namespace ql {

QL_RESOURCESTRING(GestionDonneesAnnexesNetBase_RS_InterditModeExclusif, u"Opération interdite en mode usage exclusif.")
QL_RESOURCESTRING(GestionDonneesAnnexesNetBase_RS_InterditServeurModeExclusif,
                  u"Opération interdite lorsque le serveur est en mode usage exclusif.")
QL_RESOURCESTRING(GestionDonneesAnnexesNetBase_RS_InterditModeConsultation, u"Opération interdite en mode consultation.")
QL_RESOURCESTRING(GestionDonneesAnnexesNetBase_RS_BaseAbsente, u"Aucune base n'est servie pour cette invocation.")

class TBaseXi;
class TNetBase;

class TGestionDonneesAnnexesNetBase : public TImplemente<TObjetSerialisable, IGestionDonneesAnnexes> {
  QL_CLASSE(TGestionDonneesAnnexesNetBase, TObjetSerialisable)

 public:
  // The form reading makes: the bases come from the context.
  explicit TGestionDonneesAnnexesNetBase(bool ALibererALaDerniereReference);
  // ANetBase is not held. With AConsultation, the Xi base's exclusive-use
  // state must be among its extensions (the dictionary's error otherwise).
  TGestionDonneesAnnexesNetBase(TNetBase* ANetBase, IPtr<IConsultationModeSessionCourante> AConsultation);

  // Checks the modes, then writes the Xi base's read-only flag.
  void Ecrire(IFormatter& AFormateur, uint32_t AAutorisations) override;
  // Checks exclusive use, then reads the caller's read-only flag and gives
  // the services of the base transaction.
  IPtr<ITransactionBackendServices> Lire(IFormatter& AFormateur, uint32_t AAutorisations) override;

  // One Boolean: whether the exclusive-use state is known. Reading takes the
  // bases from the context ("NetBase", "BaseXi") and, when it was, the
  // process-wide session manager as consultation source.
  void Serialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;
  void Deserialiser(IFormatter& AFormateur, TypeClasseFormatSerialisation AFormat) override;

  // Refuses a session in consultation mode unless AAutorisations allows it.
  void VerifierConsultation(uint32_t AAutorisations);

 private:
  bool ControlesActifs(uint32_t AAutorisations) const;

  TNetBase* FNetBase = nullptr;
  TBaseXi* FBaseXi = nullptr;
  IPtr<IConsultationModeSessionCourante> FConsultation;
  IPtr<IConsultationEtatModeExclusif> FEtatModeExclusif;
};

}  // namespace ql
