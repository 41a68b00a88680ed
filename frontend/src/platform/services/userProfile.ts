// User profile service: the signed-in user's own profile.
import { command, type Doc, type Envelope } from "../bridge/command";

export interface UserProfileInput {
  firstName: string;
  lastName: string;
  username?: string;
  phone?: string;
  imageUrl?: string;
}

export const userProfileCommands = {
  getCurrent: command<Record<string, never>, Envelope<Doc>>("user_profile_get_current_cmd"),
  updateCurrent: command<{ input: UserProfileInput }, Envelope<Doc>>("user_profile_update_current_cmd"),
  getDisplayName: command<Record<string, never>, string>("user_profile_get_display_name_cmd"),
};

export const getCurrentUserProfile = () => userProfileCommands.getCurrent({});
/** Texts are sent as typed, not trimmed. */
export const updateCurrentUserProfile = (input: UserProfileInput) =>
  userProfileCommands.updateCurrent({
    input: {
      firstName: input.firstName,
      lastName: input.lastName,
      username: input.username,
      phone: input.phone,
      imageUrl: input.imageUrl,
    },
  });
/** A bare JSON string ("User" on every failure). */
export const getCurrentUserDisplayName = () => userProfileCommands.getDisplayName({});
