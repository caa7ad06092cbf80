// The verifier of a whole base of Xi tables: the references between its
// tables first, then the business checks (global verifiers, then each table
// verifier's units), correcting on request. It runs after a base is read
// (VerificationFinLecture, called by the storage engine when the base's
// instantiator asks for it), periodically from the main loop while it is
// active and the base has changed, and on demand through IVerifiable.
//
//   class TVerificateurBaseModeles : public TVerificateurBase {
//     QL_CLASSE(TVerificateurBaseModeles, TVerificateurBase)
//     using TVerificateurBase::TVerificateurBase;
//     void AjouterVerificateursTables() override {
//       AjouterVerificateurTable(CreerVerificateurTable<TVerificateurModeles>(GetBaseXi(), table));
//     }
//   };
//   IPtr<TVerificateurBaseModeles> verificateur = CreerVerificateurBase<TVerificateurBaseModeles>(base, true, nullptr);
//
// A verifier starts inactive; while active it is subscribed to its base's
// publisher, so the base outlives it (its owner, the storage engine's object
// of the base, frees the verifier first). Everything runs on the main thread.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "data/verification/VerificateurTable.h"
#include "framework/application/OptionsVerification.h"
#include "framework/base/ChaineRessource.h"
#include "framework/boucle/ServicesApplication.h"
#include "framework/valeurs/HorlogeTicks.h"

namespace ql {

QL_RESOURCESTRING(VerificateurBase_RS_DetectionReferencements, u"DETECTION DE PROBLEMES DE REFERENCEMENTS")
QL_RESOURCESTRING(VerificateurBase_RS_DetectionMetiers, u"DETECTION PROBLEMES VERIFICATIONS METIERS")
QL_RESOURCESTRING(VerificateurBase_RS_DetectionProblemes, u"DETECTION PROBLEMES !!")
QL_RESOURCESTRING(VerificateurBase_RS_ErreursFinLecture,
                  u"---------------------------------------\r\nERREURS VERIFICATIONS FIN LECTURE")
QL_RESOURCESTRING(VerificateurBase_RS_ErreurBaseDeDonnees, u"Erreur Base de données")
QL_RESOURCESTRING(VerificateurBase_RS_Top10, u"TOP 10 des durées de vérificateurs (total = %d ms) :")
QL_RESOURCESTRING(VerificateurBase_RS_LigneTop10, u"%2d : %d ms pour le vérificateur n°%d de la table %s")

struct TypeOperationXi;
class TPublisher;
class TVerificateurBase;

// The least time between two periodic verifications, in milliseconds.
inline constexpr int64_t kIntervalleVerificationPeriodiqueMs = 2000;

// Told of what a base verifier finds.
struct IRapporteurErreursVerification : virtual IInterface {
  static constexpr TGUID IID = QL_GUID("{4C0E7A92-61D5-4B38-9F2E-8A17C3D05B64}");

  // A verification of the verifier AIdentifiant found AResultat; APeriodique
  // when it was the main-loop service's.
  virtual void SignalerErreurs(const String& ATitre, const IPtr<IResultat>& AResultat, const String& AIdentifiant,
                               bool AAfficher, bool APeriodique) = 0;
  // The verifier AIdentifiant is going: forget what it reported.
  virtual void OublierVerificateur(const String& AIdentifiant) = 0;
};

// A business check over the whole base.
class TVerificateurGlobal : public TObject {
  QL_CLASSE(TVerificateurGlobal, TObject)

 public:
  explicit TVerificateurGlobal(TBaseXi* ABaseXi) : FBaseXi(ABaseXi) {}

  // None, or an error result.
  [[nodiscard]] virtual IPtr<IResultat> Controler(TOptionsVerificationArticle& AOptions) = 0;
  [[nodiscard]] virtual IPtr<IResultat> Corriger(TOptionsVerificationArticle& AOptions) = 0;

  // Nothing without flags. Else checks, and while the check fails and flag 1
  // is set, corrects (at most kCorrectionsMaxParUnite times, the last not
  // checked again); an error whose text gathers the checks' and the
  // corrections' errors, none when there were none.
  [[nodiscard]] IPtr<IResultat> Verifier(IOptionsVerification& AOptions);

 protected:
  TBaseXi* FBaseXi;
};

// The main-loop service that runs the periodic verification of its verifier
// (flag kOptionVerificationPeriodique only) at each round while active.
class TServiceQuorlaneVerificateurBase : public TServiceQuorlaneNonReentrant {
  QL_CLASSE(TServiceQuorlaneVerificateurBase, TServiceQuorlaneNonReentrant)

 public:
  explicit TServiceQuorlaneVerificateurBase(TVerificateurBase* AVerificateur);

  bool Executer() override;
  // The verifier is going: the service does nothing from now on.
  void Detacher() { FVerificateur = nullptr; }

 private:
  TVerificateurBase* FVerificateur;
  IPtr<IOptionsVerification> FOptions;
};

class TVerificateurBase : public TCustomVerifiable {
  QL_CLASSE(TVerificateurBase, TCustomVerifiable)

 public:
  // CreerVerificateurBase runs the construction sequence. AHorloge is the
  // tick clock of the periodic verification and of the durations (the
  // system's when none).
  TVerificateurBase(TBaseXi* ABaseXi, bool AVerificationPostLecture,
                    IPtr<IRapporteurErreursVerification> ARapporteur, IPtr<IHorlogeTicks> AHorloge = nullptr);
  ~TVerificateurBase() override;

  // Registers ATable under its table's class name; the verifier owns it.
  void AjouterVerificateurTable(std::unique_ptr<TVerificateurTable> AVerificateur);
  void AjouterVerificateurGlobal(std::unique_ptr<TVerificateurGlobal> AVerificateur);
  // Keeps an object a derived verifier needs for its own lifetime.
  void AjouterObjet(std::unique_ptr<TObject> AObjet) { FObjets.push_back(std::move(AObjet)); }

  // Without options, no flag. See the class comment; an error result whose
  // sub-results gather the table verifiers' reports under their titles, or
  // none.
  [[nodiscard]] IPtr<IResultat> Verifier(const IPtr<IOptionsVerification>& AOptions) override;

  // After a base is read, when the post-load verification was asked: a
  // verification forced at the end of a load (flags 0x20 and 4, plus 1 when
  // the Ctrl key is down), its result under a new error titled "ERREURS
  // VERIFICATIONS FIN LECTURE" for the reading's result; none otherwise.
  [[nodiscard]] IPtr<IResultat> VerificationFinLecture();

  TBaseXi* GetBaseXi() const { return FBaseXi; }
  const String& GetIdentifiant() const { return FIdentifiant; }
  bool GetVerificationPostLecture() const { return FVerificationPostLecture; }
  bool GetModifieeDepuisVerificationPeriodique() const { return FModifiee; }
  const IPtr<TServiceQuorlaneVerificateurBase>& GetService() const { return FService; }
  TVerificateurTable* GetVerificateurTable(const String& AClassXi) const;

 protected:
  // Run after a verification found errors; nothing here (the verifier stays
  // active).
  virtual void TraiterErreurs(const IPtr<IOptionsVerification>& AOptions, const IPtr<IResultat>& AResultat);
  // A concrete verifier registers its table verifiers.
  virtual void AjouterVerificateursTables() = 0;
  // A concrete verifier registers its global verifiers; none here.
  virtual void AjouterVerificateursGlobaux() {}

 private:
  template <class T, class... TArguments>
  friend IPtr<T> CreerVerificateurBase(TArguments&&... AArguments);

  // Registers the verifiers, then the main-loop service, then makes the
  // verifier inactive.
  void Construire();
  void ChangementActivite();
  void SurEvenementBase(TPublisher* ASender, std::span<const String> AReste, void* AArg);
  void SurOperationTable(const TypeOperationXi& AOperation);
  // The business pass: global verifiers, then each table's specific pass.
  [[nodiscard]]
  IPtr<IResultat> VerifierMetiers(IOptionsVerification& AOptions, const TArticlesEnErreur* AArticlesEnErreur,
                                  bool& AInterrompue);
  // The table verifiers in the base's table order.
  std::vector<TVerificateurTable*> VerificateursDansOrdreTables() const;
  void TracerDureesVerificateurs(int64_t ADuree);

  std::map<String, std::unique_ptr<TVerificateurTable>> FVerificateursTables;
  std::vector<std::unique_ptr<TVerificateurGlobal>> FVerificateursGlobaux;
  bool FVerificationPostLecture;
  std::vector<std::unique_ptr<TObject>> FObjets;
  IPtr<TServiceQuorlaneVerificateurBase> FService;
  int64_t FProchaineVerificationPeriodique = 0;
  bool FModifiee = false;
  String FIdentifiant;
  IPtr<IRapporteurErreursVerification> FRapporteur;
  TBaseXi* FBaseXi;
  IPtr<IHorlogeTicks> FHorloge;
  bool FAbonne = false;
};

// Creates a base verifier of class T and runs its construction sequence (a
// constructor cannot call the derived class's overrides).
template <class T, class... TArguments>
IPtr<T> CreerVerificateurBase(TArguments&&... AArguments) {
  static_assert(std::is_base_of_v<TVerificateurBase, T>, "a base verifier derives from TVerificateurBase");
  IPtr<T> verificateur = Creer<T>(std::forward<TArguments>(AArguments)...);
  static_cast<TVerificateurBase&>(*verificateur).Construire();
  return verificateur;
}

}  // namespace ql
