// The user session: who the caller is, what it was granted at login, its
// extension dictionaries where the fillers put its rights, and the stack of
// sessions it stands in front of during impersonation sections.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "framework/base/GUID.h"
#include "framework/invocation/sessions/I_RemplisseurSessionUtilisateur.h"
#include "framework/invocation/sessions/I_SessionUtilisateur.h"
#include "framework/invocation/sessions/I_TraceurSessionsUtilisateurs.h"
#include "framework/invocation/sessions/Qui.h"
#include "framework/objets/DictionnaireExtensions.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

// What a session is created with.
struct TCreationSessionUtilisateur {
  TypeGenreSession Genre = gsApplicative;
  TGUID IdSession;
  std::vector<IPtr<IInterface>> Interfaces;
  TGUID IdInterlocuteur;
  std::unique_ptr<TQui> Qui;
  TypeDescripteurAcces DescripteurAcces;
  // Run at creation by Creer; those that concern the session but cannot
  // fill yet stay pending.
  std::vector<IPtr<IRemplisseurSessionUtilisateur>> Remplisseurs;
  uint32_t Valeur = 0;
  IPtr<ITraceurSessionsUtilisateurs> Traceur;
};

// No lock: used by the thread that serves its caller's calls.
class TSessionUtilisateur : public TImplemente<TObjetInterfacable, ISessionUtilisateur> {
  QL_CLASSE(TSessionUtilisateur, TObjetInterfacable)

 public:
  // Creates the session, stamps it with the current time, tells the tracer
  // and runs the fillers.
  static IPtr<TSessionUtilisateur> Creer(TCreationSessionUtilisateur ACreation);

  explicit TSessionUtilisateur(TCreationSessionUtilisateur ACreation);

  void ReinitialiserCaches(TObject* AEmetteur, TObject* ABase, TObject* ABaseStockee) override;
  void Invalider(int32_t AValeur1, int32_t AValeur2) override;
  bool EstInvalide() override { return FInvalide; }
  void CompleterRemplissage() override;

  TypeGenreSession GetGenre() override;
  TGUID GetIdSession() override;
  TGUID GetIdInterlocuteur() override;
  void SetIdInterlocuteur(const TGUID& AIdInterlocuteur) override;
  double GetHeureCreation() override;
  uint32_t GetValeur() override;
  const TypeDescripteurAcces& GetDescripteurAcces() override;
  const std::vector<IPtr<IInterface>>& GetInterfaces() override;
  void AjouterExtension(const TGUID& AGuid, const IPtr<IInterface>& AExtension) override;
  TDictionnaireExtensions& GetExtensions() override;
  TDictionnaireExtensions& GetExtensionsVolatiles() override;
  void AjouterExtensionVolatile(const TGUID& AGuid, const IPtr<IInterface>& AExtension) override;
  void SupprimerExtensionVolatile(const TGUID& AGuid) override;
  void Toucher() override;
  bool ConnaitExtension(const TGUID& AGuid) override;
  [[nodiscard]] bool TryGetExtension(const TGUID& AGuid, IPtr<IInterface>& AExtension) override;

  TQui* GetQui() override { return FQui.get(); }
  void ViderExtensionsTemporaires() override;
  void EmpilerSession(const IPtr<ISessionUtilisateur>& ASession) override { FPile.push_back(ASession); }
  IPtr<ISessionUtilisateur> DepilerSession() override;
  int32_t GetProfondeurPile() override { return static_cast<int32_t>(FPile.size()); }

  // The fillers still waiting to fill.
  int32_t NombreRemplisseursEnAttente() const { return static_cast<int32_t>(FRemplisseursEnAttente.size()); }

 protected:
  ~TSessionUtilisateur() override;

 private:
  void VerifierValide() const;
  void RemplirALaCreation(const std::vector<IPtr<IRemplisseurSessionUtilisateur>>& ARemplisseurs);

  TypeGenreSession FGenre;
  TGUID FIdSession;
  std::vector<IPtr<IInterface>> FInterfaces;
  TGUID FIdInterlocuteur;
  double FHeureCreation;
  bool FInvalide = false;
  uint32_t FValeur;
  TypeDescripteurAcces FDescripteurAcces;
  std::unique_ptr<TQui> FQui;
  IPtr<ITraceurSessionsUtilisateurs> FTraceur;
  std::vector<IPtr<IRemplisseurSessionUtilisateur>> FRemplisseursEnAttente;
  std::vector<IPtr<IDroitAbonneChargementBase>> FDroitsAbonnes;
  std::vector<IPtr<ISessionUtilisateur>> FPile;
  TDictionnaireExtensions FExtensions;
  // Declared last, so that it is emptied first when the session goes.
  TDictionnaireExtensions FExtensionsVolatiles;
};

}  // namespace ql
