#pragma once

class CCommonRes;
class CEntityCamera;
class CKernel;

// The kernel's entities that show a battle, by their classes: the one place that knows the names
// they are kept under. Null while the kernel holds no such entity.
CEntityCamera* FindCamera(const CKernel& kernel);
CCommonRes* FindCommonRes(const CKernel& kernel);
