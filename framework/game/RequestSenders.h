#pragma once

#include <string>

class CKernel;
class CSceneBase;

// The game server's commands of the cloud save, the account and the migration: each builds its
// body and queues it (a null receiver: "SceneData"). False when nothing was queued: the game has
// no network, or, for the upload, no corps or progress to send.
[[nodiscard]] bool SendSaveRecord(CKernel& kernel, CSceneBase* receiver);
[[nodiscard]] bool SendLoadRecord(CKernel& kernel, CSceneBase* receiver, bool forcible);
[[nodiscard]] bool SendGetRecordInfo(CKernel& kernel, CSceneBase* receiver);
[[nodiscard]] bool SendBindAccount(CKernel& kernel, const std::string& relatedAccount, CSceneBase* receiver);
[[nodiscard]] bool SendShareRecord(CKernel& kernel, const std::string& value, CSceneBase* receiver);

// The coupon code typed by the player (the coupon screen), watched: the player waits for it.
[[nodiscard]] bool SendCoupon(CKernel& kernel, const std::string& code, CSceneBase* receiver);

// The purchase road: an order number for the item's store product, and the account's recharged
// medals and gifts (the restore). Both watched: the player waits for them.
[[nodiscard]] bool SendBeginRecharge(CKernel& kernel, int itemId, const std::string& productId, CSceneBase* receiver);
[[nodiscard]] bool SendGetAccountInfo(CKernel& kernel, CSceneBase* receiver);
// The orders the server holds open for this device; silent, since the player did not ask.
[[nodiscard]] bool SendGetIncompleteOrderNos(CKernel& kernel, CSceneBase* receiver);
