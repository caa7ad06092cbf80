// The instantiation of the sent-mail base: its file object (extension
// ".bee", the one formatter class of code 333), the view of the NetBase its
// formatters write and read the header through, and the instantiator that
// creates the Xi base and its NetBase, gives the file object, the read-write
// open mode, the verifier, and creates the base's record services.
//
//   IPtr<TInstanciateurBaseBBEE> instanciateur = Creer<TInstanciateurBaseBBEE>(information, 8196, fournisseur);
//   instanciateur->InstancierBase(0, base, netBase);
//   instanciateur->CompleterBase(*netBase);   // the record services
#pragma once

#include <cstdint>

#include "controller/messagerie/bbee/NetBaseBBEE.h"
#include "controller/messagerie/bbee/VerificateurBaseBBEE.h"
#include "data/fichiers/FichierNetBase.h"
#include "data/format/I_NetFormatter.h"
#include "data/netbase/InstanciateurBase.h"

namespace ql {

inline constexpr char16_t kExtensionFichierBaseBBEE[] = u".bee";

// The sent-mail base as its file object and formatters see it.
class TVueFichierNetBaseBBEE : public TImplemente<TObjetInterfacable, IBaseNetFormatter> {
  QL_CLASSE(TVueFichierNetBaseBBEE, TObjetInterfacable)

 public:
  // ABase is not held: it owns the file object that holds this view.
  explicit TVueFichierNetBaseBBEE(TNetBaseBBEE& ABase) : TImplemente(true), FBase(ABase) {}

  TypeVersion GetVersionCourante() override { return FBase.GetVersionCourante(); }
  // No product owns the base: 0.
  uint8_t GetProduitEcrivain() override { return 0; }
  uint8_t GetGenreLogicielEcrivain() override;
  uint8_t GetPaysDistribution() override;
  // The base holds no enciphered field: no secret.
  IPtr<IGestionSecretChiffrementSymetrique> GetFournisseurSecret() override { return nullptr; }
  bool EcritureEnCopie() override;
  int32_t GetNombreNetDonneesNommees() override;
  String GetIdentifiantBase() override { return FBase.GetIdentifiant(); }
  uint32_t GetDrapeauxEntete() override { return FBase.GetDrapeauxEntete(); }
  void VerifierDrapeauxEntete() override { FBase.VerifierDrapeauxEntete(); }
  void RecevoirEntete(const TypeEnteteLuNetBase& AEntete) override;
  TCustomNetDonnee* TrouverNetDonneeALire(const String& ANom) override { return FBase.ChercherNetDonnee(ANom); }

 private:
  TNetBaseBBEE& FBase;
};

class TFichierNetBaseBBEE : public TFichierNetBase {
  QL_CLASSE(TFichierNetBaseBBEE, TFichierNetBase)

 public:
  // The file object of ABase (not held: it owns the file object).
  static IPtr<TFichierNetBaseBBEE> Creer(TNetBaseBBEE& ABase);
  TFichierNetBaseBBEE(IPtr<TVueFichierNetBaseBBEE> AVue, TNetBaseBBEE& ABase);

 private:
  IPtr<TVueFichierNetBaseBBEE> FVue;
};

class TInstanciateurBaseBBEE : public TCustomInstanciateurBase {
  QL_CLASSE(TInstanciateurBaseBBEE, TCustomInstanciateurBase)

 public:
  // AValeurInvocateurs goes to the factory of command-notification
  // invokers (the composition root gives 8196); AFournisseur hands out the
  // interlocutor of roles kRolesPublicationBaseBBEE (none: no publication).
  TInstanciateurBaseBBEE(IPtr<IInformationApplication> AInformation, uint32_t AValeurInvocateurs,
                         IPtr<IFournisseurInterlocuteur> AFournisseur);

  // A TBaseXiBBEE and its TNetBaseBBEE, of kind AGenre (0: the current base,
  // 1: a base of earlier mail).
  void InstancierBase(int32_t AGenre, TBaseXi*& ABase, IPtr<TNetBase>& ANetBase) override;
  // After opening: the record services of the base (keys, recipients,
  // mails, senders, questions), registered in its interlocutor's services,
  // the outbox where the extensions hold a connected sender and the
  // previous year's consultation services where they hold a consultation;
  // then, for a base of kind 0 only, the annex data of its calls (language
  // preferences and the caller's token, made current on the base's
  // connected sender when its extensions hold one) and its publication,
  // which refuses a second base with "Impossible de publier deux bases" and
  // links the base to the publication interlocutor when one is found.
  void CompleterBase(TNetBaseBBEE& ANetBase);
  IPtr<IInterlocuteur> GetInterlocuteurPublication() override;
  IPtr<IListeNetFormatterClass> GetListeNetFormatterClass() override;
  IPtr<IInterface> CreerFichierNetBase(TNetBase* ANetBase) override;
  // GOF_LectureEcriture only.
  std::vector<TypeModeOuvertureFichier> GetModesOuverture() override { return {GOF_LectureEcriture}; }
  // The verifier of a base this instantiator made.
  [[nodiscard]] IPtr<TVerificateurBaseBBEE> CreerVerificateur(TNetBaseBBEE& ANetBase);

  uint32_t GetValeurInvocateurs() const { return FValeurInvocateurs; }

 private:
  uint32_t FValeurInvocateurs;
  IPtr<IFournisseurInterlocuteur> FFournisseur;
};

}  // namespace ql
