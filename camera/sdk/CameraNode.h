#pragma once

// CameraNode: the object behind a QelNode, one feature of one logic camera addressed by name and node-map kind,
// with its SDK node type fixed when it was made. It checks its arguments and the type and hands the work to its
// camera; it keeps no value. NodeManager makes one per node-map kind and requested name and keeps them for the
// camera's life.

#include <QelSDK.h>

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_map>

namespace qelsdk {

class LogicCamera;

class CameraNode {
public:
    CameraNode(LogicCamera* camera, std::string cameraName, std::string requestedName, int32_t type, int32_t kind);
    virtual ~CameraNode() = default;

    int32_t Execute(int32_t timeoutMs);
    int32_t GetBool(bool* value);
    int32_t GetInt(int32_t* value, int32_t* min = nullptr, int32_t* max = nullptr, int32_t* inc = nullptr);
    int32_t GetFloat(float* value, float* min = nullptr, float* max = nullptr, float* inc = nullptr);
    int32_t GetString(QELSDK::QelString* value);
    int32_t GetRegister(QELSDK::QelString* value);
    int32_t GetEnumString(QELSDK::QelString* current, QELSDK::QelStringArray* entries = nullptr);
    int32_t GetEnumIndex(int32_t* index, QELSDK::QelStringArray* entries = nullptr);
    int32_t SetBool(bool value);
    int32_t SetInt(int32_t value);
    int32_t SetFloat(float value);
    int32_t SetString(const QELSDK::QelString& value);
    int32_t SetRegister(const QELSDK::QelString& value);
    int32_t SetEnumString(const char* entry);
    int32_t SetEnumIndex(int32_t index);

    // The name the caller asked for.
    const char* Name() const { return m_requestedName.c_str(); }
    // The name used with the camera (the requested one, or it with "Abs" or "Raw").
    const std::string& CameraName() const { return m_cameraName; }
    int32_t Type() const { return m_type; }
    int32_t Kind() const { return m_kind; }

private:
    LogicCamera* m_camera;
    std::string m_cameraName;
    std::string m_requestedName;
    int32_t m_type;
    int32_t m_kind;
};

class NodeManager {
public:
    NodeManager() = default;
    virtual ~NodeManager() = default;

    // The wrapper of (kind, requested name): made at the first request, the same one afterwards (the other
    // arguments then ignored). Null for a kind outside 0..4.
    CameraNode* GetNode(LogicCamera* camera, const std::string& cameraName, const std::string& requestedName,
                        int32_t type, int32_t kind);

private:
    std::unordered_map<std::string, std::unique_ptr<CameraNode>> m_maps[5];
    std::mutex m_lock;
};

} // namespace qelsdk
