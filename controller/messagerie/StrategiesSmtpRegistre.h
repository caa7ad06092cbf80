// The SMTP server settings and the sender kept in the user's key store
// ("\Software\Quorlane\Parametres SMTP", the registry's stand-in of
// platform/systeme/MagasinRegistre.h). When the own key is missing or
// unusable, reading falls back on the accounts of other mail clients, read
// from the same store and file system (absent on an ordinary Linux machine):
// the Internet Account Manager's default account, the messaging profiles
// (searched depth-first), then Windows Mail's first ".oeaccount" file. The
// first source that reads wins; reading never raises.
//
// What the store and the account files hold is hostile: every value read is
// bounded before it is used (texts to kTailleMaxValeurLueRegistre bytes,
// obfuscated blocks to kTailleMaxBlocOffusque), the walk of the profiles
// stops at a fixed depth and a fixed count of keys, and an account file
// larger than kTailleMaxFichierOeaccountSmtp is skipped unread.
#pragma once

#include <cstdint>

#include "controller/messagerie/I_StrategiesParametresSmtp.h"
#include "framework/objets/ObjetInterfacable.h"

namespace ql {

inline constexpr char16_t kCleRegistreSmtp[] = u"\\Software\\Quorlane\\Parametres SMTP";
inline constexpr char16_t kCleInternetAccountManager[] = u"\\Software\\Microsoft\\Internet Account Manager";
inline constexpr char16_t kCleProfilsMessagerieNT[] =
    u"\\Software\\Microsoft\\Windows NT\\CurrentVersion\\Windows Messaging Subsystem\\Profiles";
inline constexpr char16_t kCleProfilsMessagerie[] = u"\\Software\\Microsoft\\Windows Messaging Subsystem\\Profiles";
inline constexpr char16_t kCleWindowsMail[] = u"\\Software\\Microsoft\\Windows Mail";

// Bounds of the fall-back sources.
inline constexpr int kProfondeurMaxProfilsMessagerieSmtp = 8;
inline constexpr int kClesMaxProfilsMessagerieSmtp = 1024;
inline constexpr int64_t kTailleMaxFichierOeaccountSmtp = 64 * 1024;

class TStrategieConfigSmtpRegistre : public TImplemente<TObjetInterfacable, IStrategieConfigSmtp> {
  QL_CLASSE(TStrategieConfigSmtpRegistre, TObjetInterfacable)

 public:
  // ADossierMagasin: the folder of the user's store (a test's); empty for
  // the user's own.
  explicit TStrategieConfigSmtpRegistre(String ADossierMagasin = {});

  TypeConfigSmtp Lire() override;
  // Raises the store's failure (ErreurPlateforme) when it cannot be written.
  void Ecrire(const TypeConfigSmtp& AConfig) override;

 private:
  String FDossierMagasin;
};

class TStrategieComptesExpediteurRegistre : public TImplemente<TObjetInterfacable, IStrategieComptesExpediteur> {
  QL_CLASSE(TStrategieComptesExpediteurRegistre, TObjetInterfacable)

 public:
  explicit TStrategieComptesExpediteurRegistre(String ADossierMagasin = {});

  TypeComptesExpediteur Lire() override;
  void Ecrire(const TypeComptesExpediteur& AComptes) override;

 private:
  String FDossierMagasin;
};

}  // namespace ql
