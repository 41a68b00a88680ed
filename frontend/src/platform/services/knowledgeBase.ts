// Knowledge base service: articles, categories and search.
import { command, type Doc, type Envelope } from "../bridge/command";

export const knowledgeBaseCommands = {
  createArticle: command<{ data: unknown }, Envelope<Doc>>("knowledge_base_create_article_cmd"),
  getArticle: command<{ articleId: string }, Envelope<Doc | null>>("knowledge_base_get_article_cmd"),
  updateArticle: command<{ articleId: string; data: unknown }, Envelope<Doc>>("knowledge_base_update_article_cmd"),
  deleteArticle: command<{ articleId: string }, Envelope<boolean>>("knowledge_base_delete_article_cmd"),
  getArticlesByOrg: command<{ orgId: string }, Envelope<Doc[]>>("knowledge_base_get_articles_by_org_cmd"),
  searchArticles: command<{ orgId: string; query: string }, Envelope<Doc[]>>("knowledge_base_search_articles_cmd"),
  getArticlesByCategory: command<{ orgId: string; category: string }, Envelope<Doc[]>>(
    "knowledge_base_get_articles_by_category_cmd",
  ),
};

export const createArticle = (data: unknown) => knowledgeBaseCommands.createArticle({ data });
export const getArticle = (articleId: string) => knowledgeBaseCommands.getArticle({ articleId });
export const updateArticle = (articleId: string, data: unknown) =>
  knowledgeBaseCommands.updateArticle({ articleId, data });
export const deleteArticle = (articleId: string) => knowledgeBaseCommands.deleteArticle({ articleId });
export const getArticlesByOrg = (orgId: string) => knowledgeBaseCommands.getArticlesByOrg({ orgId });
export const searchArticles = (orgId: string, query: string) => knowledgeBaseCommands.searchArticles({ orgId, query });
export const getArticlesByCategory = (orgId: string, category: string) =>
  knowledgeBaseCommands.getArticlesByCategory({ orgId, category });
