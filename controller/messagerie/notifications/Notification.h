// A notification of a notification list and the section that owns it. The
// list itself (its window, its timer, its queues of pending modal forms and
// pop-ups, its comparers and its observer) belongs to the displaying program:
// a section reaches it through TListeNotificationsSections.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "controller/messagerie/notifications/Type_Notification.h"
#include "framework/base/Classe.h"

namespace ql::notifications {

class TSection;

class TNotification : public TObject {
  QL_CLASSE(TNotification, TObject)

 public:
  TNotification(TSection* ASection, TNotificationProps AProps) : FSection(ASection), FProps(std::move(AProps)) {}

  TSection* FSection;  // the section that owns it
  TNotificationProps FProps;
};

// What changed in a section's list.
enum class TypeChangementSection : uint8_t {
  csAjoutee,    // a notification was appended
  csExtraite,   // a notification was taken out, its owner now the caller
  csSupprimee,  // a notification was removed and is freed right after
};

// The id of the list window's timer that shows the queued modal forms and
// pop-ups.
inline constexpr uint32_t kIdMinuterieListeNotifications = 1;

// The notification list as its sections see it.
class TListeNotificationsSections {
 public:
  using TObservateur = std::function<void(TNotification*, TypeChangementSection)>;

  virtual ~TListeNotificationsSections() = default;

  // Shown and not being closed: only then do its queues follow removals.
  virtual bool EstActive() = 0;
  virtual bool EstEnFermeture() = 0;
  // The notifications waiting for their modal form, and for their pop-up,
  // in showing order.
  virtual std::deque<TNotification*>& FileModales() = 0;
  virtual std::deque<TNotification*>& FilePopups() = 0;
  virtual bool MinuterieEnCours(uint32_t AIdentifiant) = 0;
  virtual void ArreterMinuterie(uint32_t AIdentifiant) = 0;
  // Told of every change of every section; empty when none.
  virtual TObservateur GetObservateur() = 0;
  // Sorts the list's sections with its own comparer, and answers them.
  virtual void TrierSections() = 0;
  virtual std::vector<TSection*> GetSections() = 0;
};

// Orders two notifications of a section: true when the first goes before.
using TComparateurNotifications = std::function<bool(const TNotification&, const TNotification&)>;

// The notifications of one section, which it owns.
class TSection : public TObject {
  QL_CLASSE(TSection, TObject)

 public:
  // AListe outlives the section.
  TSection(TListeNotificationsSections& AListe, TypeInfosSection AInfos, TComparateurNotifications AComparateur);
  // Frees its notifications, each one's removal followed as Supprimer does.
  ~TSection() override;
  TSection(const TSection&) = delete;
  TSection& operator=(const TSection&) = delete;

  // A new notification of the section, appended; the list then sorts.
  TNotification* Ajouter(TNotificationProps AProps);
  // Takes the notification out; nil when it is not the section's.
  std::unique_ptr<TNotification> Extraire(TNotification* ANotification);
  // Removes and frees the notification; false when it is not the section's.
  bool Supprimer(TNotification* ANotification);
  // Sorts the notifications with the section's comparer (stable).
  void TrierNotifications();

  int32_t Nombre() const { return static_cast<int32_t>(FNotifications.size()); }
  TNotification* Notification(int32_t AIndex) const { return FNotifications.at(static_cast<size_t>(AIndex)).get(); }
  const TypeInfosSection& Infos() const { return FInfos; }
  TListeNotificationsSections& Liste() const { return FListe; }
  bool EnDestruction() const { return FEnDestruction; }

 private:
  std::unique_ptr<TNotification> Retirer(TNotification* ANotification, TypeChangementSection AChangement);
  void Changement(TNotification* ANotification, TypeChangementSection AChangement);
  void RetirerDesFiles(TNotification* ANotification);

  TListeNotificationsSections& FListe;
  TypeInfosSection FInfos;
  TComparateurNotifications FComparateur;
  std::vector<std::unique_ptr<TNotification>> FNotifications;
  bool FEnDestruction = false;
};

}  // namespace ql::notifications
