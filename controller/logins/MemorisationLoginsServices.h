// The memory of the services' logins, kept in the settings node
// "InfosLoginsServices" of the controller's settings file: one "Infos" per
// remembered service ("GenrePublication" 0 for a data server, 1 for a
// secondary server; "Service", then the login and the fingerprint in their
// hexadecimal storage forms, "LoginUtilisateur" and
// "EmpreinteUtilisateur"), all of table 0 then all of table 1, each in
// identifier order. The node is read from the file only (a node of the
// configuration model is ignored) when the memory is created; each change
// rebuilds the whole node and saves the file. Clear text never reaches the
// file: the stored forms are the obfuscated values.
//
// Main thread only: it reads and changes the settings store's document.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "controller/logins/I_MemorisationLoginsServices.h"
#include "framework/base/ChaineRessource.h"
#include "framework/configuration/I_PersistanceParametresApplicatif.h"
#include "framework/objets/ObjetInterfacable.h"
#include "platform/boucle/VerificateurSequence.h"

namespace ql {

QL_RESOURCESTRING(MemorisationLoginsServices_RS_MauvaiseUtilisation,
                  u"ERREUR INTERNE : Mauvaise utilisation de MemoriserInfosLogin ()")

class TMemorisationLoginsServices : public TImplemente<TObjetInterfacable, IMemorisationLoginsServices> {
  QL_CLASSE(TMemorisationLoginsServices, TObjetInterfacable)

 public:
  static constexpr char16_t kNoeudInfosLoginsServices[] = u"InfosLoginsServices";
  static constexpr char16_t kNoeudInfos[] = u"Infos";
  static constexpr char16_t kAttributGenrePublication[] = u"GenrePublication";
  static constexpr char16_t kNoeudService[] = u"Service";
  static constexpr char16_t kNoeudLoginUtilisateur[] = u"LoginUtilisateur";
  static constexpr char16_t kNoeudEmpreinteUtilisateur[] = u"EmpreinteUtilisateur";
  // The tables, by "GenrePublication".
  static constexpr int32_t kTableServeursDonnees = 0;
  static constexpr int32_t kTableServeursSecondaires = 1;

  // Reads the node. An entry of another "GenrePublication" is skipped; a
  // stored form that is not hexadecimal raises EConvertError "Valeur
  // héxadécimale incorrecte".
  explicit TMemorisationLoginsServices(IPtr<IPersistanceParametresApplicatif> APersistance);

  [[nodiscard]] bool TrouverInfosLoginServeurDonnees(StringView AService, const std::vector<uint8_t>& ALoginPresente,
                                                     const std::vector<uint8_t>& AEmpreintePresentee,
                                                     TypeInfosLoginService& AInfos) override;
  void MemoriserInfosLoginServeurDonnees(StringView AService, const TypeLoginOffusque& ALogin,
                                         const TypeMotDePasseOffusque& AEmpreinte) override;
  [[nodiscard]] bool TrouverInfosLoginServeurSecondaire(StringView AService,
                                                        const std::vector<uint8_t>& ALoginPresente,
                                                        const std::vector<uint8_t>& AEmpreintePresentee,
                                                        TypeInfosLoginService& AInfos) override;
  void MemoriserInfosLoginServeurSecondaire(StringView AService, const TypeLoginOffusque& ALogin,
                                            const TypeMotDePasseOffusque& AEmpreinte) override;

 private:
  using TTableInfosLogin = std::map<String, TypeInfosLoginService, std::less<>>;

  // Adds or replaces the entry of AService in the table, then, with
  // ASauvegarder, rewrites the node and saves. An empty AService raises
  // MemorisationLoginsServices_RS_MauvaiseUtilisation.
  void MemoriserInfosLogin(int32_t ATable, StringView AService, const TypeLoginOffusque& ALogin,
                           const TypeMotDePasseOffusque& AEmpreinte, bool ASauvegarder);
  [[nodiscard]] bool TrouverInfosLogin(int32_t ATable, StringView AService, TypeInfosLoginService& AInfos) const;
  void Charger();
  void Sauvegarder();

  IPtr<IPersistanceParametresApplicatif> FPersistance;
  std::array<TTableInfosLogin, 2> FTables;
  QL_VERIFICATEUR_SEQUENCE(FSequence);
};

}  // namespace ql
